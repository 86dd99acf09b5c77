#pragma once

#include <gtk/gtk.h>

#include "shell/api/activation_token.h"

namespace tovaru::shell::gtk {

// What differs between display servers for the shell's windows; one
// implementation per backend, each in its own file, so that nothing else
// needs to ask which display server it is on.
struct DisplayBackend {
    // Brings the window to the front with the activation token (may be empty).
    void (*present)(GtkWindow* window, const ActivationToken& activation_token);
    // Marks the window as needing the user's attention.
    void (*request_attention)(GtkWindow* window);
    // Whether the application places its own windows (X11), or the
    // compositor does and positions mean nothing (Wayland).
    bool places_own_windows;
};

// The backend of the display the window is on. A display of a kind without
// its own file gets plain GTK presenting, no attention mark and no positions.
const DisplayBackend& display_backend(GtkWindow* window);

// nullptr when the display is not of that kind (or GTK lacks that backend).
const DisplayBackend* x11_backend(GdkDisplay* display);
const DisplayBackend* wayland_backend(GdkDisplay* display);

}  // namespace tovaru::shell::gtk
