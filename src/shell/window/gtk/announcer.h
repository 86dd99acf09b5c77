#pragma once

#include <gtk/gtk.h>

#include <string>

namespace tovaru::shell::gtk {

// What the window says to screen readers without showing it: an empty,
// zero-height widget whose accessible is an alert. Screen readers (Orca
// among them) speak an alert when it comes to be shown, so each
// announcement names the alert after its text and shows it afresh. The
// user sees nothing and the keyboard focus stays where it is.
//
// Made once per window, to be packed into it; the window remembers it.
GtkWidget* make_announcer(GtkWindow* window);

// Main thread. Says the text through the window's announcer; a window
// without one, or an empty text, says nothing.
void announce_in(GtkWindow* window, const std::string& text);

}  // namespace tovaru::shell::gtk
