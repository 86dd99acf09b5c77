#include "shell/window/gtk/message_bar.h"

#include <utility>

namespace tovaru::shell::gtk {

namespace {

constexpr const char* kMessageBarKey = "tovaru-message-bar";
constexpr const char* kWindowBarKey = "tovaru-message-bar-widget";
constexpr const char* kPauseKey = "tovaru-message-bar-pause";
// A message that takes the place of another one has its buttons held for
// this long: a page that asks for one destination after another could
// otherwise swap the button under the user's pointer just before the press.
constexpr guint kReplacedButtonsPauseMs = 600;

// The action area goes insensitive for the pause; only the latest pause's
// timer gives it back.
void pause_buttons(GtkWidget* area) {
    static guint pauses = 0;
    const guint pause = ++pauses;
    g_object_set_data(G_OBJECT(area), kPauseKey, GUINT_TO_POINTER(pause));
    gtk_widget_set_sensitive(area, FALSE);
    struct Resume {
        GtkWidget* area;
        guint pause;
    };
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, kReplacedButtonsPauseMs,
        [](gpointer data) -> gboolean {
            auto* resume = static_cast<Resume*>(data);
            if (GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(resume->area), kPauseKey)) == resume->pause)
                gtk_widget_set_sensitive(resume->area, TRUE);
            return G_SOURCE_REMOVE;
        },
        new Resume{GTK_WIDGET(g_object_ref(area)), pause},
        [](gpointer data) {
            auto* resume = static_cast<Resume*>(data);
            g_object_unref(resume->area);
            delete resume;
        });
}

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

GtkWidget* MessageBar::create(WebKitWebView* web_view, const UiTexts& texts) {
    auto* self = new MessageBar(web_view);
    self->m_bar = gtk_info_bar_new();
    g_object_set_data_full(G_OBJECT(self->m_bar), kMessageBarKey, self,
                           [](gpointer data) { delete static_cast<MessageBar*>(data); });
    gtk_widget_set_name(self->m_bar, "message-bar");
    gtk_info_bar_set_show_close_button(GTK_INFO_BAR(self->m_bar), TRUE);
    GtkInfoBar* bar = GTK_INFO_BAR(self->m_bar);
    CloseButtonSearch search{gtk_info_bar_get_action_area(bar), texts.close.c_str()};
    gtk_container_forall(GTK_CONTAINER(self->m_bar), name_close_button, &search);
    self->m_close_button = search.found;

    self->m_label = gtk_label_new("");
    gtk_label_set_line_wrap(GTK_LABEL(self->m_label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(self->m_label), 0);
    // Selectable, so a host name can be copied; it takes no focus, so Tab
    // goes straight to the buttons.
    gtk_label_set_selectable(GTK_LABEL(self->m_label), TRUE);
    gtk_widget_set_can_focus(self->m_label, FALSE);
    gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(bar)), self->m_label);
    gtk_widget_show(self->m_label);

    // Hidden until there is a message; the window's show_all passes it by.
    gtk_widget_set_no_show_all(self->m_bar, TRUE);
    g_signal_connect_swapped(self->m_bar, "response",
                             G_CALLBACK(+[](MessageBar* self, int response) { self->responded(response); }),
                             self);
    return self->m_bar;
}

MessageBar* MessageBar::of(GtkWidget* widget) {
    return widget ? static_cast<MessageBar*>(g_object_get_data(G_OBJECT(widget), kMessageBarKey)) : nullptr;
}

void MessageBar::remember(GtkWindow* window, GtkWidget* bar) {
    g_object_set_data(G_OBJECT(window), kWindowBarKey, bar);
}

MessageBar* MessageBar::of_window(GtkWindow* window) {
    return window ? of(static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(window), kWindowBarKey))) : nullptr;
}

bool MessageBar::shown() const { return gtk_widget_get_visible(m_bar); }

void MessageBar::show(WindowMessage message) {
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
    if (paused) pause_buttons(gtk_info_bar_get_action_area(bar));
    gtk_widget_show(m_bar);
    // The user was in the bar: stay in it, on the new message's first button
    // (on the close button while that one is held).
    if (had_focus) {
        if (GtkWidget* target = paused ? m_close_button : focus_target()) gtk_widget_grab_focus(target);
    }
}

GtkWidget* MessageBar::focus_target() const { return m_first_button ? m_first_button : m_close_button; }

void MessageBar::toggle_focus() {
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
    const bool had_focus = holds_focus(m_bar);
    gtk_widget_hide(m_bar);
    m_actions.clear();
    m_first_button = nullptr;
    // The focus goes back where the user works, never nowhere.
    if (had_focus) gtk_widget_grab_focus(GTK_WIDGET(m_web_view));
}

}  // namespace tovaru::shell::gtk
