#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/api/window_message.h"
#include "shell/glib/timer.h"
#include "shell/window/message_bar_texts.h"
#include "shell/window/ui_texts.h"

namespace tovaru::shell::gtk {

// The window's message bar above the page (a GtkInfoBar), the way the
// features speak to the user: they hand Window::show_message a kind, a text
// and named buttons (shell/api/window_message.h). One message at a time,
// its buttons in the message's order, and "Close message" after them.
// Hidden while it has nothing to say. Screen readers get it as an alert
// named by its text, and its buttons by their labels; the window's F6
// brings the keyboard focus to its first button (it never takes the focus
// from the page itself), Tab reaches every action before the close button,
// and Esc or the close button puts it away and gives the focus back to
// where it was before.
//
// Nothing in it is ever made insensitive. A message in place of another
// keeps buttons of the same labels (the focus stays where it is) and a
// press counts only when it went down on the message it releases on, so a
// page cannot swap what a press opens. A key press (Enter, Space) acts only
// on the message that was shown when the focus came into the bar: on one
// that took its place meanwhile, the press reads the new message out (as
// the alert) and does nothing else, and the next press acts. A message with
// a topic waits behind one of another topic and comes back when that one
// goes (see WindowMessage). Messages of one topic that follow each other
// within 2 s show the latest with how many came before it ("(and 3 more)"),
// and a screen reader hears the alert at most once a second, then with the
// latest text. Its text wraps anywhere and stops after four lines, so no
// message widens the window. Owned by its window; main thread only.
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

    // Main thread. Shows the message in place of the one shown, which
    // waits behind it if it has a topic of its own (see WindowMessage);
    // never takes the focus.
    void show(WindowMessage message);
    // Main thread: where the keyboard focus goes into the bar: its first
    // action's button, else its close button; nullptr while hidden.
    GtkWidget* focus_target() const;
    // Main thread: the focus into the bar, remembering `came_from` (weakly)
    // as where Esc or the close button gives it back. Does nothing while the
    // bar is hidden.
    void take_focus(GtkWidget* came_from);
    bool shown() const;
    // Main thread: the message the bar shows now (0: none), so that whoever
    // showed it can take it back once it no longer holds.
    std::uint64_t current_message() const { return shown() ? m_generation : 0; }
    // Main thread: puts the bar away if it still shows `message`.
    void take_back(std::uint64_t message);

    // The quickest a message may follow another and still count as read.
    static constexpr gint64 kReadingTimeUs = 2 * G_USEC_PER_SEC;
    // The least time between two alerts a screen reader hears.
    static constexpr gint64 kAlertIntervalUs = G_USEC_PER_SEC;

private:
    void responded(int response);
    void widget_destroyed();
    void dismiss();
    void show_next_waiting();
    // Buttons for m_actions, reusing the present ones when their labels match.
    void set_buttons(bool had_focus);
    void announce();
    void cancel_announcement();
    void forget_return_focus();
    void pressed_down();
    gboolean button_pressed(GdkEventButton* event);
    gboolean button_released(GdkEventButton* event);
    gboolean key_pressed(GdkEventKey* event);
    gboolean focus_entered(GdkEventFocus* event);
    gboolean focus_may_have_left(GdkEventFocus* event);

    WebKitWebView* m_web_view;
    MessageBarTexts m_texts;
    GtkWidget* m_bar = nullptr;
    GtkWidget* m_label = nullptr;
    std::vector<MessageAction> m_actions;
    // The shown message as it came, and those that wait behind it, the
    // next to come back last.
    WindowMessage m_shown;
    std::vector<WindowMessage> m_waiting;
    // The action buttons in the message's order; owned by the bar.
    std::vector<GtkWidget*> m_buttons;
    GtkWidget* m_close_button = nullptr;
    // Counts the messages shown; a press belongs to the one it went down on.
    std::uint64_t m_generation = 0;
    // The message a press went down on (0: no press under way).
    std::uint64_t m_pressed_generation = 0;
    // Whether the keyboard focus is in the bar, and the message shown when
    // it came in, or the last one read out to the user since.
    bool m_focus_inside = false;
    std::uint64_t m_focus_generation = 0;
    Timer m_focus_check;
    // The burst: when the present message came, and how many it replaced
    // before they could be read.
    gint64 m_shown_at = 0;
    unsigned m_replaced_unread = 0;
    // The last alert a screen reader was given, and the timer that gives it
    // the latest text once the interval has passed.
    gint64 m_announced_at = 0;
    Timer m_announce_timer;
    // Where the focus was before it came into the bar (weak; nullptr: the page).
    GtkWidget* m_return_focus = nullptr;
};

}  // namespace tovaru::shell::gtk
