/*
 * Picks the backend table for a window by asking the Wayland probe, then the X11 one; when both
 * return nullptr, a static plain GTK table serves, so callers need no null check.
 */
#include "shell/presenting/gtk/display_backend.h"

namespace tovaru::shell::gtk {

namespace {

// The token goes unused because gtk_window_present has no parameter for one.
void present_plainly(GtkWindow* window, const ActivationToken&) { gtk_window_present(window); }
void no_attention(GtkWindow*) {}
constexpr DisplayBackend kPlainBackend{present_plainly, no_attention, false};

}  // namespace

const DisplayBackend& display_backend(GtkWindow* window) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (const auto* backend = wayland_backend(display)) return *backend;
    if (const auto* backend = x11_backend(display)) return *backend;
    return kPlainBackend;
}

}  // namespace tovaru::shell::gtk
