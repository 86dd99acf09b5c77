#include "shell/window/gtk/message_bar.h"

#include <utility>

#include "shell/runtime/gtk/signal_connect.h"

namespace tovaru::shell::gtk {

namespace {

// A message that takes the place of another one has its buttons held for
// this long: a page that asks for one destination after another could
// otherwise swap the button under the user's pointer just before the press.
constexpr guint kReplacedButtonsPauseMs = 600;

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

}  // namespace

MessageBar::MessageBar(WebKitWebView* web_view, const UiTexts& texts) : m_web_view(web_view) {
    m_bar = gtk_info_bar_new();
    gtk_widget_set_name(m_bar, "message-bar");
    gtk_info_bar_set_show_close_button(GTK_INFO_BAR(m_bar), TRUE);
    GtkInfoBar* bar = GTK_INFO_BAR(m_bar);
    CloseButtonSearch search{gtk_info_bar_get_action_area(bar), texts.close.c_str()};
    gtk_container_forall(GTK_CONTAINER(m_bar), name_close_button, &search);
    m_close_button = search.found;

    m_label = gtk_label_new("");
    gtk_label_set_line_wrap(GTK_LABEL(m_label), TRUE);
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
    end_pause();
    if (m_bar) {
        g_signal_handlers_disconnect_by_data(m_bar, this);
        gtk_widget_destroy(m_bar);
    }
}

void MessageBar::widget_destroyed() {
    end_pause();
    m_bar = nullptr;
}

// The action area goes insensitive for the pause; a pause that follows
// another replaces its timer.
void MessageBar::pause_buttons() {
    end_pause();
    GtkWidget* area = gtk_info_bar_get_action_area(GTK_INFO_BAR(m_bar));
    gtk_widget_set_sensitive(area, FALSE);
    m_pause = g_timeout_add(
        kReplacedButtonsPauseMs,
        +[](gpointer data) -> gboolean {
            auto* self = static_cast<MessageBar*>(data);
            self->m_pause = 0;
            gtk_widget_set_sensitive(gtk_info_bar_get_action_area(GTK_INFO_BAR(self->m_bar)), TRUE);
            return G_SOURCE_REMOVE;
        },
        this);
}

void MessageBar::end_pause() {
    if (m_pause) g_source_remove(m_pause);
    m_pause = 0;
}

bool MessageBar::shown() const { return m_bar && gtk_widget_get_visible(m_bar); }

void MessageBar::show(WindowMessage message) {
    if (!m_bar) return;
    GtkInfoBar* bar = GTK_INFO_BAR(m_bar);
    const bool replacing = shown();
    const bool had_focus = replacing && holds_focus(m_bar);
    // Hidden first, so that a message in place of another is announced as
    // new: screen readers speak an alert when it comes to be shown.
    gtk_widget_hide(m_bar);
    remove_buttons(bar);
    m_actions = std::move(message.actions);
    m_first_button = nullptr;
    // The bar packs each button before the ones added earlier, so they are
    // added last first: on screen, for Tab and for a screen reader they
    // then come in the message's order, the first action first.
    for (size_t i = m_actions.size(); i-- > 0;)
        m_first_button = gtk_info_bar_add_button(bar, m_actions[i].label.c_str(), static_cast<int>(i));
    gtk_label_set_text(GTK_LABEL(m_label), message.text.c_str());
    gtk_info_bar_set_message_type(bar, message_type(message.kind));
    // Setting the type names the bar "Information" or "Error" and gives it
    // the info-bar role; a screen reader should say what happened, as an
    // alert, the moment it appears.
    AtkObject* accessible = gtk_widget_get_accessible(m_bar);
    atk_object_set_role(accessible, ATK_ROLE_ALERT);
    atk_object_set_name(accessible, message.text.c_str());
    const bool paused = replacing && !m_actions.empty();
    if (paused) pause_buttons();
    gtk_widget_show(m_bar);
    // The user was in the bar: stay in it, on the new message's first button
    // (on the close button while that one is held).
    if (had_focus) {
        if (GtkWidget* target = paused ? m_close_button : focus_target()) gtk_widget_grab_focus(target);
    }
}

GtkWidget* MessageBar::focus_target() const { return m_first_button ? m_first_button : m_close_button; }

void MessageBar::toggle_focus() {
    if (!m_bar) return;
    GtkWidget* target = focus_target();
    if (shown() && !holds_focus(m_bar) && target && gtk_widget_is_sensitive(target)) {
        gtk_widget_grab_focus(target);
        return;
    }
    gtk_widget_grab_focus(GTK_WIDGET(m_web_view));
}

void MessageBar::responded(int response) {
    if (response < 0 || static_cast<size_t>(response) >= m_actions.size()) {
        // Esc or the close button: put away without doing anything.
        dismiss();
        return;
    }
    // Taken out first: running it may show the next message, which
    // replaces the actions.
    auto run = std::move(m_actions[static_cast<size_t>(response)].run);
    dismiss();
    if (run) run();
}

void MessageBar::dismiss() {
    if (!m_bar) return;
    const bool had_focus = holds_focus(m_bar);
    gtk_widget_hide(m_bar);
    m_actions.clear();
    m_first_button = nullptr;
    // The focus goes back where the user works, never nowhere.
    if (had_focus) gtk_widget_grab_focus(GTK_WIDGET(m_web_view));
}

}  // namespace tovaru::shell::gtk
