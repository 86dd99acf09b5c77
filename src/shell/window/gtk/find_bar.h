#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/window/ui_texts.h"

namespace tovaru::shell::gtk {

// A small search bar over the page: the text to find, previous and next, and
// how many matches there are. Esc (or Ctrl+F's twin, the bar's own close)
// closes it and clears the highlighting. Owned by its window; main thread
// only.
class FindBar {
public:
    FindBar(WebKitWebView* web_view, const UiTexts& texts);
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
    // Where the window's F6 puts the focus: the entry; nullptr while closed.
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
    void search_changed();
    void closed();
    void show_count(guint count);

    WebKitWebView* m_web_view;
    UiTexts m_texts;
    GtkWidget* m_bar = nullptr;
    GtkWidget* m_entry = nullptr;
    GtkWidget* m_count = nullptr;
};

}  // namespace tovaru::shell::gtk
