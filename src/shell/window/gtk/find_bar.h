#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/glib/timer.h"
#include "shell/window/find_position.h"
#include "shell/window/ui_texts.h"

namespace tovaru::shell::gtk {

// A small search bar over the page: the text to find, previous and next, and
// where the current match stands among all of them ("2 of 3", "No matches";
// the total is the engine's count, the place the bar's own count of its
// steps, see find_position.h). Enter and Shift+Enter step, wrapping at
// either end; Tab goes from the entry to previous, next and "Close find
// bar", each named for screen readers. Esc (or Ctrl+F's twin, the bar's own
// close) closes it and clears the highlighting. The place is also said to
// screen readers once it has stayed 400 ms, never the same text twice in a
// row. Owned by its window; main thread only.
class FindBar {
public:
    // Says a text to screen readers without showing it.
    using Announce = std::function<void(const std::string&)>;

    FindBar(WebKitWebView* web_view, const UiTexts& texts, Announce announce);
    ~FindBar();
    FindBar(const FindBar&) = delete;
    FindBar& operator=(const FindBar&) = delete;

    // The bar's widget, to be packed above the web view; nullptr once GTK
    // has destroyed it (the window is closing), after which the bar does
    // nothing.
    GtkWidget* widget() const { return m_bar; }

    // Opens the bar (or keeps it open) with its text selected, ready to type.
    void open();
    void next();
    void previous();
    // Where the keyboard focus goes to reach the bar: its entry while the
    // bar is open, else nullptr.
    GtkWidget* focus_target() const;

private:
    struct Buttons {
        GtkWidget* previous;
        GtkWidget* next;
    };

    Buttons build_row();
    void connect_entry();
    void connect_buttons(const Buttons& buttons);
    void connect_finder();
    gboolean entry_key_pressed(GdkEventKey* event);
    void search_mode_changed(GParamSpec* property);
    gboolean bar_key_pressed(GdkEventKey* event);
    void counted_matches(guint count);
    void failed_to_find();
    void widget_destroyed();
    void search_changed();
    void closed();
    // Shows (and in time says) where the bar stands, once the total is known.
    void show_position();
    void announce_when_settled(const std::string& text);
    void announce_now();
    void forget_announcements();

    WebKitWebView* m_web_view;
    UiTexts m_texts;
    GtkWidget* m_bar = nullptr;
    GtkWidget* m_entry = nullptr;
    GtkWidget* m_count = nullptr;
    Announce m_announce;
    FindPosition m_position;
    // The count waiting to be said, the last one said, and the timer that
    // says it once the matches stop changing.
    std::string m_pending;
    std::string m_announced;
    Timer m_settle_timer;
};

}  // namespace tovaru::shell::gtk
