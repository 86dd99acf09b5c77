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
// Owned by its window; main thread only.
class Announcer {
public:
    Announcer();
    ~Announcer();
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    // To be packed into the window; nullptr once GTK has destroyed it.
    GtkWidget* widget() const { return m_widget; }

    // Says the text; an empty one says nothing.
    void say(const std::string& text);

private:
    GtkWidget* m_widget;
};

}  // namespace tovaru::shell::gtk
