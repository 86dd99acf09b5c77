#pragma once

#include <gtk/gtk.h>

#include <array>
#include <cstddef>
#include <string>

namespace tovaru::shell::gtk {

// What the window says to screen readers without showing it: empty,
// zero-height widgets whose accessibles are alerts. Screen readers (Orca
// among them) speak an alert when it comes to be shown, so each
// announcement names an alert after its text and shows it afresh. The user
// sees nothing and the keyboard focus stays where it is.
//
// A screen reader reads the alert's name when it gets round to the event,
// which may be after the next announcement: had both used one alert, a
// download that starts and ends at once would be heard as its end, twice.
// So announcements take turns over a few alerts, and each keeps its text
// until its turn comes again.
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

    // Announcements in flight at once, each heard with its own text.
    static constexpr std::size_t kVoices = 4;

private:
    void widget_destroyed();

    GtkWidget* m_widget;
    std::array<GtkWidget*, kVoices> m_voices{};
    std::size_t m_next = 0;
};

}  // namespace tovaru::shell::gtk
