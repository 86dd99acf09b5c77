#include "shell/window/gtk/message_bar.h"

#include <chrono>
#include <utility>

#include "shell/glib/signal_connect.h"

namespace tovaru::shell::gtk {

namespace {

GtkMessageType message_type(MessageKind kind) {
    switch (kind) {
        case MessageKind::info:
            return GTK_MESSAGE_INFO;
        case MessageKind::warning:
            return GTK_MESSAGE_WARNING;
        case MessageKind::error:
            return GTK_MESSAGE_ERROR;
    }
    return GTK_MESSAGE_INFO;
}

GtkWidget* focused_widget(GtkWidget* inside) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(inside);
    return GTK_IS_WINDOW(toplevel) ? gtk_window_get_focus(GTK_WINDOW(toplevel)) : nullptr;
}

bool holds_focus(GtkWidget* bar) {
    GtkWidget* focus = focused_widget(bar);
    return focus && (focus == bar || gtk_widget_is_ancestor(focus, bar));
}

void remove_buttons(GtkInfoBar* bar) {
    GtkWidget* area = gtk_info_bar_get_action_area(bar);
    GList* children = gtk_container_get_children(GTK_CONTAINER(area));
    for (GList* child = children; child; child = child->next)
        gtk_widget_destroy(static_cast<GtkWidget*>(child->data));
    g_list_free(children);
}

// GTK's own close button (an icon, no label) is found by its place outside
// the action area; it gets a name a screen reader can say.
struct CloseButtonSearch {
    GtkWidget* action_area;
    const char* name;
    GtkWidget* found = nullptr;
};

void name_close_button(GtkWidget* widget, gpointer data) {
    auto* search = static_cast<CloseButtonSearch*>(data);
    if (widget == search->action_area) return;
    if (GTK_IS_BUTTON(widget) && !gtk_button_get_label(GTK_BUTTON(widget))) {
        atk_object_set_name(gtk_widget_get_accessible(widget), search->name);
        gtk_widget_set_tooltip_text(widget, search->name);
        search->found = widget;
    } else if (GTK_IS_CONTAINER(widget)) {
        gtk_container_forall(GTK_CONTAINER(widget), name_close_button, data);
    }
}

bool same_labels(const std::vector<GtkWidget*>& buttons, const std::vector<MessageAction>& actions) {
    if (buttons.size() != actions.size()) return false;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (actions[i].label != gtk_button_get_label(GTK_BUTTON(buttons[i]))) return false;
    return true;
}

}  // namespace

MessageBar::MessageBar(WebKitWebView* web_view, const UiTexts& texts)
    : m_web_view(web_view), m_texts(message_bar_texts(texts.language)) {
    m_bar = gtk_info_bar_new();
    gtk_widget_set_name(m_bar, "message-bar");
    gtk_info_bar_set_show_close_button(GTK_INFO_BAR(m_bar), TRUE);
    GtkInfoBar* bar = GTK_INFO_BAR(m_bar);
    CloseButtonSearch search{gtk_info_bar_get_action_area(bar), m_texts.close.c_str()};
    gtk_container_forall(GTK_CONTAINER(m_bar), name_close_button, &search);
    m_close_button = search.found;

    m_label = gtk_label_new("");
    // Wrapped anywhere, even inside a word, and cut after a few lines: no
    // text, however long or unbroken, can make the window's minimum width
    // larger or push the page out of view.
    gtk_label_set_line_wrap(GTK_LABEL(m_label), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(m_label), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_width_chars(GTK_LABEL(m_label), 12);
    gtk_label_set_max_width_chars(GTK_LABEL(m_label), 80);
    gtk_label_set_lines(GTK_LABEL(m_label), 4);
    gtk_label_set_ellipsize(GTK_LABEL(m_label), PANGO_ELLIPSIZE_END);
    gtk_widget_set_hexpand(m_label, TRUE);
    gtk_label_set_xalign(GTK_LABEL(m_label), 0);
    // Selectable, so a host name can be copied; it takes no focus, so Tab
    // goes straight to the buttons.
    gtk_label_set_selectable(GTK_LABEL(m_label), TRUE);
    gtk_widget_set_can_focus(m_label, FALSE);
    gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(bar)), m_label);
    gtk_widget_show(m_label);

    // Hidden until there is a message; the window's show_all passes it by.
    gtk_widget_set_no_show_all(m_bar, TRUE);
    connect<&MessageBar::responded>(m_bar, "response", this);
    connect<&MessageBar::widget_destroyed>(m_bar, "destroy", this);
}

MessageBar::~MessageBar() {
    cancel_announcement();
    forget_return_focus();
    if (m_bar) {
        g_signal_handlers_disconnect_by_data(m_bar, this);
        gtk_widget_destroy(m_bar);
    }
}

void MessageBar::widget_destroyed() {
    cancel_announcement();
    forget_return_focus();
    m_bar = nullptr;
    m_buttons.clear();
}

bool MessageBar::shown() const { return m_bar && gtk_widget_get_visible(m_bar); }

void MessageBar::show(WindowMessage message) {
    if (!m_bar) return;
    GtkInfoBar* bar = GTK_INFO_BAR(m_bar);
    const gint64 now = g_get_monotonic_time();
    const bool replacing = shown();
    const bool had_focus = replacing && holds_focus(m_bar);
    // Only what this message replaces counts among those it says came
    // before it; a message put aside is still to come.
    const bool replaces = replacing && m_shown.topic == message.topic;
    // What waits for the user's word is put aside, not lost; what this
    // message is about is said by it alone.
    if (!message.topic.empty())
        std::erase_if(m_waiting, [&](const WindowMessage& waiting) { return waiting.topic == message.topic; });
    if (replacing && !m_shown.topic.empty() && m_shown.topic != message.topic && !m_actions.empty()) {
        m_shown.actions = m_actions;
        m_waiting.push_back(std::move(m_shown));
    }
    m_shown = WindowMessage{message.kind, message.text, {}, message.topic};
    m_replaced_unread = replaces && now - m_shown_at < kReadingTimeUs ? m_replaced_unread + 1 : 0;
    m_shown_at = now;
    // A press that went down on the message before is not one on this one.
    ++m_generation;
    m_actions = std::move(message.actions);
    set_buttons(had_focus);

    std::string text = std::move(message.text);
    if (m_replaced_unread) {
        // Appended piece by piece: GCC 12 at -O3 misreads `" " + string`
        // as an overlapping copy.
        text.push_back(' ');
        text += m_texts.and_more(m_replaced_unread);
    }
    gtk_label_set_text(GTK_LABEL(m_label), text.c_str());
    gtk_info_bar_set_message_type(bar, message_type(message.kind));
    // Setting the type names the bar "Information" or "Error" and gives it
    // the info-bar role; a screen reader should say what happened, as an
    // alert, the moment it appears.
    AtkObject* accessible = gtk_widget_get_accessible(m_bar);
    atk_object_set_role(accessible, ATK_ROLE_ALERT);
    atk_object_set_name(accessible, text.c_str());

    // The screen shows the latest at once; the alert is given again only
    // once a second, then with whatever is latest by then.
    const gint64 since_alert = now - m_announced_at;
    if (!replacing || since_alert >= kAlertIntervalUs) {
        announce();
    } else if (!m_announce_timer.is_running()) {
        m_announce_timer.start_once(std::chrono::milliseconds((kAlertIntervalUs - since_alert) / 1000 + 1),
                                    [this] {
                                        if (shown()) announce();
                                    });
    }
}

// A screen reader speaks an alert when it comes to be shown, so the bar is
// hidden and shown again; the keyboard focus, which hiding takes away, goes
// back to the same button.
void MessageBar::announce() {
    cancel_announcement();
    m_announced_at = g_get_monotonic_time();
    GtkWidget* focus = holds_focus(m_bar) ? focused_widget(m_bar) : nullptr;
    gtk_widget_hide(m_bar);
    gtk_widget_show(m_bar);
    if (focus) gtk_widget_grab_focus(focus);
}

void MessageBar::cancel_announcement() { m_announce_timer.cancel(); }

// Buttons of the same labels stay, with the focus and the pointer's hover
// on them; others are made anew, in the message's order, the first action
// first on screen, for Tab and for a screen reader, the close button last.
void MessageBar::set_buttons(bool had_focus) {
    if (same_labels(m_buttons, m_actions)) return;
    GtkInfoBar* bar = GTK_INFO_BAR(m_bar);
    GtkWidget* area = gtk_info_bar_get_action_area(bar);
    remove_buttons(bar);
    m_buttons.clear();
    for (size_t i = 0; i < m_actions.size(); ++i) {
        GtkWidget* button = gtk_info_bar_add_button(bar, m_actions[i].label.c_str(), static_cast<int>(i));
        // The info bar packs from the end, which a box lists (for screen
        // readers too) in reverse; packed from the start instead, the list,
        // the screen and Tab all follow the message.
        gtk_box_set_child_packing(GTK_BOX(area), button, FALSE, FALSE, 0, GTK_PACK_START);
        gtk_box_reorder_child(GTK_BOX(area), button, static_cast<int>(i));
        connect<&MessageBar::button_pressed>(button, "button-press-event", this);
        connect<&MessageBar::key_pressed>(button, "key-press-event", this);
        connect<&MessageBar::focus_entered>(button, "focus-in-event", this);
        connect<&MessageBar::focus_may_have_left>(button, "focus-out-event", this);
        connect_after<&MessageBar::button_released>(button, "button-release-event", this);
        m_buttons.push_back(button);
    }
    // The user was in the bar: stay in it, on the new message's first button.
    if (had_focus) {
        if (GtkWidget* target = focus_target()) gtk_widget_grab_focus(target);
    }
}

void MessageBar::pressed_down() { m_pressed_generation = m_generation; }

gboolean MessageBar::button_pressed(GdkEventButton*) {
    pressed_down();
    return FALSE;
}

// A press let go outside the button clicks nothing; forgotten, so that it
// does not stand against a later click.
gboolean MessageBar::button_released(GdkEventButton*) {
    m_pressed_generation = 0;
    return FALSE;
}

// A key acts on the message that was shown when the focus came into the
// bar. One that took its place while the focus was inside (a page can ask
// for another site the moment the focus leaves it) takes no key until the
// user has heard of it: the press reads it out instead, and the next press
// acts on it.
gboolean MessageBar::key_pressed(GdkEventKey* event) {
    switch (event->keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
        case GDK_KEY_space:
        case GDK_KEY_KP_Space:
            break;
        default:
            return FALSE;
    }
    if (m_focus_generation != m_generation) {
        m_focus_generation = m_generation;
        announce();
        return TRUE;
    }
    pressed_down();
    return FALSE;
}

gboolean MessageBar::focus_entered(GdkEventFocus*) {
    if (m_focus_inside) return FALSE;
    m_focus_inside = true;
    m_focus_generation = m_generation;
    return FALSE;
}

// Moving between the bar's buttons passes through no focus at all, so
// whether the focus left the bar is known once it has settled.
gboolean MessageBar::focus_may_have_left(GdkEventFocus*) {
    if (m_focus_check.is_running()) return FALSE;
    m_focus_check.start_when_idle([this] {
        if (!m_bar || !holds_focus(m_bar)) m_focus_inside = false;
    });
    return FALSE;
}

GtkWidget* MessageBar::focus_target() const {
    if (!shown()) return nullptr;
    return m_buttons.empty() ? m_close_button : m_buttons.front();
}

void MessageBar::take_focus(GtkWidget* came_from) {
    GtkWidget* target = focus_target();
    if (!target) return;
    forget_return_focus();
    // What a key in the bar acts on is what shows now.
    m_focus_inside = true;
    m_focus_generation = m_generation;
    if (came_from && came_from != GTK_WIDGET(m_web_view)) {
        m_return_focus = came_from;
        g_object_add_weak_pointer(G_OBJECT(m_return_focus), reinterpret_cast<gpointer*>(&m_return_focus));
    }
    gtk_widget_grab_focus(target);
}

void MessageBar::forget_return_focus() {
    if (m_return_focus)
        g_object_remove_weak_pointer(G_OBJECT(m_return_focus), reinterpret_cast<gpointer*>(&m_return_focus));
    m_return_focus = nullptr;
}

void MessageBar::responded(int response) {
    if (response < 0 || static_cast<size_t>(response) >= m_actions.size()) {
        // Esc or the close button: put away without doing anything.
        dismiss();
        return;
    }
    // A press that went down on a message since replaced does nothing: the
    // user meant the one that was there.
    const std::uint64_t pressed = std::exchange(m_pressed_generation, 0);
    if (pressed != 0 && pressed != m_generation) return;
    // Taken out first: running it may show the next message, which
    // replaces the actions.
    auto run = std::move(m_actions[static_cast<size_t>(response)].run);
    dismiss();
    if (run) run();
}

void MessageBar::show_next_waiting() {
    if (m_waiting.empty() || !m_bar) return;
    WindowMessage next = std::move(m_waiting.back());
    m_waiting.pop_back();
    show(std::move(next));
}

void MessageBar::take_back(std::uint64_t message) {
    if (message != 0 && message == current_message()) dismiss();
}

void MessageBar::dismiss() {
    if (!m_bar) return;
    const bool had_focus = holds_focus(m_bar);
    cancel_announcement();
    gtk_widget_hide(m_bar);
    m_actions.clear();
    m_replaced_unread = 0;
    // The focus goes back where the user was before coming here (the page
    // when that is gone or out of sight), never nowhere.
    GtkWidget* back = m_return_focus;
    forget_return_focus();
    m_shown = WindowMessage();
    if (had_focus) {
        if (back && gtk_widget_is_drawable(back) && gtk_widget_get_can_focus(back))
            gtk_widget_grab_focus(back);
        else
            gtk_widget_grab_focus(GTK_WIDGET(m_web_view));
    }
    // What waited behind it comes back, announced as it shows.
    show_next_waiting();
}

}  // namespace tovaru::shell::gtk
