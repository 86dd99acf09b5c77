#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <vector>

#include "shell/api/window_message.h"
#include "shell/window/ui_texts.h"

namespace tovaru::shell::gtk {

// The window's message bar above the page (a GtkInfoBar): one message at a
// time, its buttons, and a close button. Hidden while it has nothing to say.
// Screen readers get it as an alert named by its text; F6 moves the keyboard
// focus into it and back to the page, and Esc inside it puts it away. A
// message that replaces another holds its buttons for a moment, so that a
// page cannot swap what a press opens under the user's pointer. Owned by its
// window; main thread only.
class MessageBar {
public:
    MessageBar(WebKitWebView* web_view, const UiTexts& texts);
    ~MessageBar();
    MessageBar(const MessageBar&) = delete;
    MessageBar& operator=(const MessageBar&) = delete;

    // The bar's widget, to be packed above the web view; nullptr once GTK
    // has destroyed it (the window is closing), after which the bar does
    // nothing.
    GtkWidget* widget() const { return m_bar; }

    // Main thread. Replaces whatever the bar shows; never takes the focus.
    void show(WindowMessage message);
    // Main thread: the focus into the bar's first button, or, when it is in
    // the bar already (or the bar is hidden), back to the page.
    void toggle_focus();
    bool shown() const;

private:
    void responded(int response);
    void widget_destroyed();
    void pause_buttons();
    void end_pause();
    void dismiss();
    // Where F6 puts the focus: the first action's button, else the close
    // button; nullptr when there is neither.
    GtkWidget* focus_target() const;

    WebKitWebView* m_web_view;
    GtkWidget* m_bar = nullptr;
    GtkWidget* m_label = nullptr;
    std::vector<MessageAction> m_actions;
    // The first action's button (nullptr: none); owned by the bar.
    GtkWidget* m_first_button = nullptr;
    GtkWidget* m_close_button = nullptr;
    // The timer that gives the buttons back after a replacement; 0: none.
    guint m_pause = 0;
};

}  // namespace tovaru::shell::gtk
