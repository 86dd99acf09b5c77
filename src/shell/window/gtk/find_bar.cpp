#include "shell/window/gtk/find_bar.h"

#include <chrono>
#include <string>
#include <utility>

#include "shell/glib/signal_connect.h"

namespace tovaru::shell::gtk {

namespace {

// Matches however they are written, and Next from the last one goes on at
// the first.
constexpr guint kFindOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
// A count beyond this is shown as this; counting further costs time on huge
// pages and tells the user nothing more.
constexpr guint kMaxCounted = 1000;
// How long the count must stay the same before it is said: typing a word
// changes it with each letter, and only the count of the whole word is worth
// hearing.
constexpr std::chrono::milliseconds kSettle{400};

WebKitFindController* finder(WebKitWebView* web_view) {
    return webkit_web_view_get_find_controller(web_view);
}

// Named for screen readers by what it does; left alone, an icon button is
// named after its icon ("Up", "Down") or not at all.
void name_for_screen_readers(GtkWidget* widget, const std::string& name) {
    atk_object_set_name(gtk_widget_get_accessible(widget), name.c_str());
}

GtkWidget* icon_button(const char* icon, const std::string& tooltip) {
    GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
    gtk_widget_set_tooltip_text(button, tooltip.c_str());
    name_for_screen_readers(button, tooltip);
    // Reached with Tab from the entry; a click leaves the focus in the entry,
    // where typing goes on.
    gtk_widget_set_focus_on_click(button, FALSE);
    return button;
}

struct CloseButtonSearch {
    GtkWidget* own_row;
    const std::string* name;
};

// GtkSearchBar's close button is its own, an unnamed icon; it is found
// among the bar's internal children, outside the row we packed.
void name_close_button(GtkWidget* widget, gpointer data) {
    auto* search = static_cast<CloseButtonSearch*>(data);
    if (widget == search->own_row) return;
    if (GTK_IS_BUTTON(widget)) {
        gtk_widget_set_tooltip_text(widget, search->name->c_str());
        name_for_screen_readers(widget, *search->name);
    } else if (GTK_IS_CONTAINER(widget)) {
        gtk_container_forall(GTK_CONTAINER(widget), name_close_button, data);
    }
}

}  // namespace

FindBar::FindBar(WebKitWebView* web_view, const UiTexts& texts, Announce announce)
    : m_web_view(web_view), m_texts(texts), m_announce(std::move(announce)) {
    m_bar = gtk_search_bar_new();
    gtk_search_bar_set_show_close_button(GTK_SEARCH_BAR(m_bar), TRUE);
    const Buttons buttons = build_row();
    connect_entry();
    connect_buttons(buttons);
    connect_finder();
}

FindBar::~FindBar() {
    if (!m_bar) return;
    g_signal_handlers_disconnect_by_data(m_bar, this);
    g_signal_handlers_disconnect_by_data(finder(m_web_view), this);
    gtk_widget_destroy(m_bar);
}

// The entry, previous and next, and the count, in one row inside the bar.
FindBar::Buttons FindBar::build_row() {
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    m_entry = gtk_search_entry_new();
    gtk_entry_set_placeholder_text(GTK_ENTRY(m_entry), m_texts.find_placeholder.c_str());
    name_for_screen_readers(m_entry, m_texts.find_placeholder);
    // Narrow at the least, so the bar never makes the window's minimum width
    // larger than the page's; wide when there is room.
    gtk_entry_set_width_chars(GTK_ENTRY(m_entry), 10);
    gtk_entry_set_max_width_chars(GTK_ENTRY(m_entry), 28);
    const Buttons buttons{icon_button("go-up-symbolic", m_texts.find_previous),
                          icon_button("go-down-symbolic", m_texts.find_next)};
    m_count = gtk_label_new("");
    gtk_widget_set_name(m_count, "find-count");
    gtk_box_pack_start(GTK_BOX(row), m_entry, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), buttons.previous, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), buttons.next, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), m_count, FALSE, FALSE, 6);
    gtk_container_add(GTK_CONTAINER(m_bar), row);
    const std::string close_name = m_texts.close_find_bar;
    CloseButtonSearch search{row, &close_name};
    gtk_container_forall(GTK_CONTAINER(m_bar), name_close_button, &search);
    gtk_search_bar_connect_entry(GTK_SEARCH_BAR(m_bar), GTK_ENTRY(m_entry));
    gtk_widget_show_all(row);
    return buttons;
}

void FindBar::connect_entry() {
    connect<&FindBar::search_changed>(m_entry, "search-changed", this);
    // Enter and Ctrl+G go on to the next match; Shift+Enter and Ctrl+Shift+G back.
    connect<&FindBar::next>(m_entry, "activate", this);
    connect<&FindBar::next>(m_entry, "next-match", this);
    connect<&FindBar::previous>(m_entry, "previous-match", this);
    connect<&FindBar::entry_key_pressed>(m_entry, "key-press-event", this);
}

gboolean FindBar::entry_key_pressed(GdkEventKey* event) {
    const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter;
    if (!enter || !(event->state & GDK_SHIFT_MASK)) return FALSE;
    previous();
    return TRUE;
}

void FindBar::connect_buttons(const Buttons& buttons) {
    connect<&FindBar::previous>(buttons.previous, "clicked", this);
    connect<&FindBar::next>(buttons.next, "clicked", this);
    connect<&FindBar::search_mode_changed>(m_bar, "notify::search-mode-enabled", this);
    // Esc closes the bar from its buttons too, as it does from the entry.
    connect<&FindBar::bar_key_pressed>(m_bar, "key-press-event", this);
}

void FindBar::search_mode_changed(GParamSpec*) {
    if (!gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(m_bar))) closed();
}

gboolean FindBar::bar_key_pressed(GdkEventKey* event) {
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(m_bar), FALSE);
    return TRUE;
}

// The engine's answers: how many matches, or none. Its "found-text" after a
// step to the next or previous match counts only that one match, so the
// total comes from its count alone, and the place from the bar's steps.
void FindBar::connect_finder() {
    WebKitFindController* controller = finder(m_web_view);
    connect<&FindBar::counted_matches>(controller, "counted-matches", this);
    connect<&FindBar::failed_to_find>(controller, "failed-to-find-text", this);
    // The controller belongs to the view; the bar may go first (window
    // teardown), after which it does nothing.
    connect<&FindBar::widget_destroyed>(m_bar, "destroy", this);
}

void FindBar::counted_matches(guint count) {
    m_position.counted(count, kMaxCounted);
    show_position();
}

void FindBar::failed_to_find() {
    m_position.not_found();
    show_position();
}

void FindBar::widget_destroyed() {
    g_signal_handlers_disconnect_by_data(finder(m_web_view), this);
    forget_announcements();
    m_bar = nullptr;
}

void FindBar::open() {
    if (!m_bar) return;
    gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(m_bar), TRUE);
    gtk_widget_grab_focus(m_entry);
    gtk_editable_select_region(GTK_EDITABLE(m_entry), 0, -1);
}

void FindBar::search_changed() {
    const gchar* text = gtk_entry_get_text(GTK_ENTRY(m_entry));
    if (!text || !*text) {
        webkit_find_controller_search_finish(finder(m_web_view));
        m_position.cleared();
        gtk_label_set_text(GTK_LABEL(m_count), "");
        forget_announcements();
        return;
    }
    m_position.searched();
    webkit_find_controller_search(finder(m_web_view), text, kFindOptions, kMaxCounted);
    webkit_find_controller_count_matches(finder(m_web_view), text, kFindOptions, kMaxCounted);
}

void FindBar::next() {
    if (!m_bar) return;
    const gchar* text = gtk_entry_get_text(GTK_ENTRY(m_entry));
    if (!text || !*text) return;
    webkit_find_controller_search_next(finder(m_web_view));
    m_position.stepped_forward();
    show_position();
}

void FindBar::previous() {
    if (!m_bar) return;
    const gchar* text = gtk_entry_get_text(GTK_ENTRY(m_entry));
    if (!text || !*text) return;
    webkit_find_controller_search_previous(finder(m_web_view));
    m_position.stepped_back();
    show_position();
}

GtkWidget* FindBar::focus_target() const {
    if (!m_bar || !gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(m_bar))) return nullptr;
    return m_entry;
}

void FindBar::closed() {
    webkit_find_controller_search_finish(finder(m_web_view));
    m_position.cleared();
    gtk_label_set_text(GTK_LABEL(m_count), "");
    forget_announcements();
    gtk_widget_grab_focus(GTK_WIDGET(m_web_view));
}

// Until the engine has counted a new text, the last place stays in view,
// so that the label does not flicker with every letter typed.
void FindBar::show_position() {
    const auto total = m_position.total();
    if (!total) return;
    const auto position = m_position.position();
    const std::string shown =
        *total == 0 || !position ? m_texts.no_matches : m_texts.match_of(*position, *total);
    gtk_label_set_text(GTK_LABEL(m_count), shown.c_str());
    announce_when_settled(shown);
}

// Each change starts the wait afresh, so a word typed quickly is counted
// aloud once, after its last letter.
void FindBar::announce_when_settled(const std::string& text) {
    m_pending = text;
    m_settle_timer.start_once(kSettle, [this] { announce_now(); });
}

// Said only when it differs from what was said last: a longer word with the
// same place among as many matches brings no news.
void FindBar::announce_now() {
    if (m_pending == m_announced) return;
    m_announced = m_pending;
    if (m_announce) m_announce(m_announced);
}

// The entry was emptied or the bar closed: nothing is waiting to be said, and
// the next count is news even when it is the last one again.
void FindBar::forget_announcements() {
    m_settle_timer.cancel();
    m_pending.clear();
    m_announced.clear();
}

}  // namespace tovaru::shell::gtk
