#include "shell/presenting/gtk/display_backend.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>

#include <cstdlib>
#include <string_view>
#endif

namespace tovaru::shell::gtk {

#ifdef GDK_WINDOWING_X11
namespace {

// A startup-notification id ends in "_TIME<n>", the user time of the click
// that launched the program. Presenting with that time is what a window
// manager's focus-stealing prevention lets through; 0 when there is none.
guint32 launch_time(std::string_view token) {
    auto at = token.rfind("_TIME");
    if (at == std::string_view::npos) return 0;
    std::string digits(token.substr(at + 5));
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<guint32>(std::strtoul(digits.c_str(), nullptr, 10));
}

void present(GtkWindow* window, const ActivationToken& token) {
    guint32 time = launch_time(token);
    if (!token.empty()) {
        // Tells the launcher that this launch is done (its busy cursor
        // ends) and gives the window the launch's user time.
        gtk_window_set_startup_id(window, token.c_str());
    }
    if (time == 0) {
        // Window managers treat "no time" as focus stealing; the server's
        // current time is a stamp they accept.
        GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
        time = (surface && GDK_IS_X11_WINDOW(surface)) ? gdk_x11_get_server_time(surface) : GDK_CURRENT_TIME;
    }
    gtk_window_present_with_time(window, time);
}

void request_attention(GtkWindow* window) { gtk_window_set_urgency_hint(window, TRUE); }

constexpr DisplayBackend kX11Backend{present, request_attention, true};

}  // namespace

const DisplayBackend* x11_backend(GdkDisplay* display) {
    return GDK_IS_X11_DISPLAY(display) ? &kX11Backend : nullptr;
}
#else
const DisplayBackend* x11_backend(GdkDisplay*) { return nullptr; }
#endif

}  // namespace tovaru::shell::gtk
