#pragma once

#include <gtk/gtk.h>

#include "shell/api/activation_token.h"

namespace tovaru::shell::gtk {

// The one way the shell brings a window to the user. It presents the window
// by the means of the display server it is on, with the desktop's
// activation token when there is one (empty: none). A desktop may still
// refuse (Wayland compositors focus another client's window only with a
// valid token; X11 window managers prevent focus stealing): when the window
// has not become active shortly after, it is marked as needing the user's
// attention until it is, so that the request never vanishes silently.
// Main thread only.
void present_window(GtkWindow* window, const ActivationToken& activation_token);

// present_window for a window whose un-minimise was just asked for: it runs
// once the display server reports the window restored. Should that not
// happen within a few seconds (the desktop kept it minimised), the launch's
// startup notification is ended and the window asks for attention instead.
// Main thread only.
void present_window_once_restored(GtkWindow* window, const ActivationToken& activation_token);

}  // namespace tovaru::shell::gtk
