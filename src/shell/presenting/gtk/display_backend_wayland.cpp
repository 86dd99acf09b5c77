#include "shell/presenting/gtk/display_backend.h"

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#include <wayland-client.h>

#include <cstring>
#include <string>

#include "xdg-activation-v1-client-protocol.h"
#endif

namespace tovaru::shell::gtk {

#ifdef GDK_WINDOWING_WAYLAND
namespace {

// A compositor focuses another client's window only with an xdg-activation
// token. GTK 3 activates with the display's startup id when one is set (and
// clears it), else it asks for a token tied to the window's last input,
// which a window that had none is refused.
void present(GtkWindow* window, const ActivationToken& token) {
    if (!token.empty()) {
        gdk_wayland_display_set_startup_notification_id(gtk_widget_get_display(GTK_WIDGET(window)),
                                                        token.c_str());
    }
    gtk_window_present(window);
}

// Our own line to the compositor's xdg_activation_v1, on an event queue of
// our own so that GTK's dispatching never sees its events.
struct Activation {
    wl_event_queue* queue = nullptr;
    xdg_activation_v1* global = nullptr;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* activation = static_cast<Activation*>(data);
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0 && !activation->global) {
        activation->global = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
    }
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistryListener{on_global, on_global_remove};

void on_token_done(void* data, xdg_activation_token_v1*, const char* value) {
    *static_cast<std::string*>(data) = value;
}
constexpr xdg_activation_token_v1_listener kTokenListener{on_token_done};

// Bound once for the process's one display; nullptr when the compositor
// offers no activation.
Activation* activation_for(wl_display* display) {
    static Activation activation = [display] {
        Activation made;
        made.queue = wl_display_create_queue(display);
        auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), made.queue);
        wl_registry* registry = wl_display_get_registry(wrapper);
        wl_registry_add_listener(registry, &kRegistryListener, &made);
        wl_display_roundtrip_queue(display, made.queue);
        wl_registry_destroy(registry);
        wl_proxy_wrapper_destroy(wrapper);
        return made;
    }();
    return activation.global ? &activation : nullptr;
}

// A window with no token of its own asks for attention the Wayland way: it
// activates itself with a token that names no input event. Compositors
// grant that as focus where their policy allows and otherwise mark the
// window as demanding attention (sway: urgent; GNOME and KDE: "needs
// attention" in the dock). GTK 3 has no urgency hint on Wayland.
void request_attention(GtkWindow* window) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (!surface) return;
    wl_display* wayland = gdk_wayland_display_get_wl_display(display);
    wl_surface* wl_surface = gdk_wayland_window_get_wl_surface(surface);
    Activation* activation = activation_for(wayland);
    if (!activation || !wl_surface) return;

    auto* wrapper = static_cast<xdg_activation_v1*>(wl_proxy_create_wrapper(activation->global));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), activation->queue);
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    std::string token;
    xdg_activation_token_v1_add_listener(request, &kTokenListener, &token);
    xdg_activation_token_v1_set_app_id(request, g_get_prgname() ? g_get_prgname() : "");
    xdg_activation_token_v1_commit(request);
    // The compositor answers every request with a token (a refused one gets
    // a token that activates nothing); a lost connection ends the wait.
    while (token.empty() && wl_display_dispatch_queue(wayland, activation->queue) >= 0) {
    }
    xdg_activation_token_v1_destroy(request);
    if (token.empty()) return;
    xdg_activation_v1_activate(activation->global, token.c_str(), wl_surface);
    wl_display_flush(wayland);
}

constexpr DisplayBackend kWaylandBackend{present, request_attention, false};

}  // namespace

const DisplayBackend* wayland_backend(GdkDisplay* display) {
    return GDK_IS_WAYLAND_DISPLAY(display) ? &kWaylandBackend : nullptr;
}
#else
const DisplayBackend* wayland_backend(GdkDisplay*) { return nullptr; }
#endif

}  // namespace tovaru::shell::gtk
