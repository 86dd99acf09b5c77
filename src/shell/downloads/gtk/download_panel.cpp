#include "shell/downloads/gtk/download_panel.h"

#include <chrono>
#include <memory>
#include <vector>

#include "shell/downloads/download_display_name.h"
#include "shell/glib/gobject_ptr.h"
#include "shell/glib/signal_connect.h"

namespace tovaru::shell::gtk {

namespace {

void set_accessible(GtkWidget* widget, const std::string& name, const std::string& description = {}) {
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    if (!accessible) return;
    atk_object_set_name(accessible, name.c_str());
    if (!description.empty()) atk_object_set_description(accessible, description.c_str());
}

// The name shortened in the middle with its extension kept, so that no
// name can widen the window; the whole name in the tooltip and for screen
// readers.
GtkWidget* name_label(const std::string& name) {
    GtkWidget* label = gtk_label_new(download_display_name(name).c_str());
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_MIDDLE);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_widget_set_tooltip_text(label, name.c_str());
    set_accessible(label, name);
    return label;
}

// A text button; its accessible name is its label, and the file it acts on
// is its description, so that a screen reader moving between buttons can say
// which download they belong to.
GtkWidget* text_button(const std::string& text, const std::string& file_name) {
    GtkWidget* button = gtk_button_new_with_label(text.c_str());
    gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
    set_accessible(button, text, file_name);
    return button;
}

GtkWidget* row_box() {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    g_object_set(box, "margin-start", 12, "margin-end", 12, "margin-top", 6, "margin-bottom", 6, nullptr);
    return box;
}

std::optional<std::string> file_uri(const std::string& path) {
    GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (!uri) return std::nullopt;
    return std::string(uri.get());
}

struct OwnButtons {
    GtkWidget* content;
    std::vector<GtkWidget*> found;
};

// The buttons an info bar makes itself, outside `content`.
void collect_own_buttons(GtkWidget* widget, gpointer data) {
    auto* search = static_cast<OwnButtons*>(data);
    if (widget == search->content) return;
    if (GTK_IS_BUTTON(widget))
        search->found.push_back(widget);
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), collect_own_buttons, data);
}

// GtkInfoBar carries a close button of its own, hidden unless asked for. We
// never ask, but screen readers would still find it, a button with no name;
// so it goes. (The info bar keeps its own reference to it, so nothing is
// left dangling.)
void remove_own_buttons(GtkWidget* bar, GtkWidget* content) {
    OwnButtons search{content, {}};
    gtk_container_forall(GTK_CONTAINER(bar), collect_own_buttons, &search);
    for (GtkWidget* button : search.found) gtk_widget_destroy(button);
}

// What a button does, kept by the button.
template <typename Fn>
void on_clicked(GtkWidget* button, Fn fn) {
    connect_owned_call(button, "clicked", std::move(fn));
}

}  // namespace

DownloadPanel::DownloadPanel(WebKitWebView* web_view, DownloadTexts texts, Opener& opener, FileViewer& viewer,
                             std::function<void(Id)> cancel)
    : m_web_view(web_view),
      m_texts(std::move(texts)),
      m_opener(opener),
      m_viewer(viewer),
      m_cancel(std::move(cancel)) {
    build();
    // GTK may destroy the widget first (the window is closing); the panel
    // then does nothing.
    connect<&DownloadPanel::widget_destroyed>(m_revealer, "destroy", this);
}

void DownloadPanel::widget_destroyed() {
    m_hide_timer.cancel();
    m_revealer = nullptr;
    m_list = nullptr;
    m_rows.clear();
}

DownloadPanel::~DownloadPanel() {
    m_hide_timer.cancel();
    if (!m_revealer) return;
    g_signal_handlers_disconnect_by_data(m_revealer, this);
    gtk_widget_destroy(m_revealer);
}

void DownloadPanel::show_download(const Download& download) {
    if (!m_revealer) return;
    auto found = m_rows.find(download.id);
    switch (download.state) {
        case DownloadState::waiting:
            wait(download.id, download.name, cancel_of(download.id));
            break;
        case DownloadState::running:
            // A waiting row becomes the running one once the user allows it.
            if (found == m_rows.end() || found->second.waiting)
                add(download.id, download.name, cancel_of(download.id));
            set_progress(download.id, download.fraction());
            break;
        case DownloadState::finished:
            finished(download.id, download.path);
            break;
        case DownloadState::failed:
            failed(download.id, download.message);
            break;
    }
}

GtkWidget* DownloadPanel::build() {
    m_revealer = gtk_revealer_new();
    gtk_revealer_set_transition_type(GTK_REVEALER(m_revealer), GTK_REVEALER_TRANSITION_TYPE_SLIDE_UP);
    gtk_widget_set_name(m_revealer, "downloads");

    GtkWidget* frame = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_style_context_add_class(gtk_widget_get_style_context(frame), "background");
    gtk_box_pack_start(GTK_BOX(frame), gtk_separator_new(GTK_ORIENTATION_HORIZONTAL), FALSE, FALSE, 0);
    GtkWidget* header = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    g_object_set(header, "margin-start", 12, "margin-end", 6, "margin-top", 4, nullptr);
    GtkWidget* title = gtk_label_new(m_texts.panel.c_str());
    gtk_label_set_xalign(GTK_LABEL(title), 0);
    gtk_style_context_add_class(gtk_widget_get_style_context(title), "dim-label");
    GtkWidget* close = gtk_button_new_from_icon_name("window-close-symbolic", GTK_ICON_SIZE_BUTTON);
    gtk_button_set_relief(GTK_BUTTON(close), GTK_RELIEF_NONE);
    gtk_widget_set_tooltip_text(close, m_texts.close.c_str());
    set_accessible(close, m_texts.close);
    on_clicked(close, [this] { dismiss(); });
    gtk_box_pack_start(GTK_BOX(header), title, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(header), close, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(frame), header, FALSE, FALSE, 0);

    m_list = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    // As tall as its rows up to a limit, then scrolling: many downloads at
    // once must not push the page out of the window.
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scroller), TRUE);
    gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scroller), kMaxListHeight);
    gtk_container_add(GTK_CONTAINER(scroller), m_list);
    gtk_box_pack_start(GTK_BOX(frame), scroller, FALSE, FALSE, 0);
    // Tab goes through the rows first, where F6 enters, and then to the
    // close button, so that every control is reached going forward. GTK 3
    // would otherwise follow the layout, which puts the close button above
    // the rows and out of Tab's way. (GTK 4 drops focus chains; a port
    // would order the focus with the widgets themselves.)
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GList* chain = g_list_append(g_list_append(nullptr, scroller), header);
    gtk_container_set_focus_chain(GTK_CONTAINER(frame), chain);
    g_list_free(chain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_container_add(GTK_CONTAINER(m_revealer), frame);
    // A named panel, not a box: screen readers pass over boxes as layout,
    // but say a panel's name as the focus comes into it, so a user who
    // reaches a button here hears "Downloads" first.
    atk_object_set_role(gtk_widget_get_accessible(frame), ATK_ROLE_PANEL);
    set_accessible(frame, m_texts.panel);
    // Made after the window was shown: its insides are shown here, or the
    // revealer would slide in an empty panel.
    gtk_widget_show_all(frame);

    // Escape anywhere inside the panel dismisses it.
    connect<&DownloadPanel::key_pressed>(frame, "key-press-event", this);
    return m_revealer;
}

gboolean DownloadPanel::key_pressed(GdkEventKey* event) {
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    dismiss();
    return TRUE;
}

DownloadPanel::Row& DownloadPanel::row_for(Id id) {
    if (!m_rows.contains(id)) forget_oldest_ended_rows();
    Row& row = m_rows[id];
    if (!row.slot) {
        row.slot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        row.order = ++m_rows_made;
        // The newest first, where it is seen without scrolling.
        gtk_box_pack_start(GTK_BOX(m_list), row.slot, FALSE, FALSE, 0);
        gtk_box_reorder_child(GTK_BOX(m_list), row.slot, 0);
        gtk_widget_show(row.slot);
    }
    return row;
}

void DownloadPanel::fill(Row& row, GtkWidget* content) {
    // A button that had the focus goes with the old content; the focus
    // stays in the row instead of falling back to the window.
    const bool had_focus = focus_inside() && [&] {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(gtk_widget_get_toplevel(m_revealer)));
        return focus && gtk_widget_is_ancestor(focus, row.slot);
    }();
    gtk_container_foreach(
        GTK_CONTAINER(row.slot), [](GtkWidget* child, gpointer) { gtk_widget_destroy(child); }, nullptr);
    row.progress = nullptr;
    gtk_box_pack_start(GTK_BOX(row.slot), content, FALSE, FALSE, 0);
    gtk_widget_show_all(content);
    if (had_focus) gtk_widget_child_focus(row.slot, GTK_DIR_TAB_FORWARD);
}

std::function<void()> DownloadPanel::cancel_of(Id id) {
    return [this, id] {
        if (m_cancel) m_cancel(id);
    };
}

GtkWidget* DownloadPanel::unended_content(const std::string& name, GtkWidget* below,
                                          std::function<void()> cancel) {
    GtkWidget* box = row_box();
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_box_pack_start(GTK_BOX(column), name_label(name), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), below, FALSE, FALSE, 0);
    gtk_widget_set_valign(column, GTK_ALIGN_CENTER);
    GtkWidget* cancel_button = text_button(m_texts.cancel, name);
    on_clicked(cancel_button, std::move(cancel));
    gtk_box_pack_start(GTK_BOX(box), column, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(box), cancel_button, FALSE, FALSE, 0);
    return box;
}

void DownloadPanel::wait(Id id, const std::string& name, std::function<void()> cancel) {
    if (!m_revealer) return;
    Row& row = row_for(id);
    GtkWidget* status = gtk_label_new(m_texts.waiting.c_str());
    gtk_label_set_xalign(GTK_LABEL(status), 0);
    gtk_style_context_add_class(gtk_widget_get_style_context(status), "dim-label");
    GtkWidget* box = unended_content(name, status, std::move(cancel));
    // A panel named by what it waits for: a screen reader says it as the
    // focus comes to its Cancel button, which alone would not say that the
    // download has not started. Quiet otherwise: the question in the bar
    // is what speaks.
    atk_object_set_role(gtk_widget_get_accessible(box), ATK_ROLE_PANEL);
    set_accessible(box, m_texts.waiting_for_answer(name));
    fill(row, box);
    row.waiting = true;
    row.ended = false;
    show();
}

void DownloadPanel::add(Id id, const std::string& name, std::function<void()> cancel) {
    if (!m_revealer) return;
    Row& row = row_for(id);
    GtkWidget* progress = gtk_progress_bar_new();
    set_accessible(progress, name);
    fill(row, unended_content(name, progress, std::move(cancel)));
    row.progress = progress;
    row.waiting = false;
    row.ended = false;
    show();
}

void DownloadPanel::set_progress(Id id, std::optional<double> fraction) {
    auto found = m_rows.find(id);
    if (found == m_rows.end() || !found->second.progress) return;
    if (fraction)
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(found->second.progress), *fraction);
    else
        gtk_progress_bar_pulse(GTK_PROGRESS_BAR(found->second.progress));
}

void DownloadPanel::finished(Id id, const std::string& path) {
    if (!m_revealer) return;
    Row& row = row_for(id);
    GCharPtr base(g_path_get_basename(path.c_str()));
    const std::string name = base.get();
    GtkWidget* box = row_box();
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    GtkWidget* status = gtk_label_new(m_texts.downloaded.c_str());
    gtk_label_set_xalign(GTK_LABEL(status), 0);
    gtk_style_context_add_class(gtk_widget_get_style_context(status), "dim-label");
    gtk_box_pack_start(GTK_BOX(column), name_label(name), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), status, FALSE, FALSE, 0);
    gtk_widget_set_valign(column, GTK_ALIGN_CENTER);
    GtkWidget* open = text_button(m_texts.open, name);
    GtkWidget* show_in_folder = text_button(m_texts.show_in_folder, name);
    on_clicked(open, [this, path] {
        // The desktop's default application for the file's type, as a file
        // manager would open it; nothing is run directly.
        if (auto uri = file_uri(path)) m_opener.open_url(*uri);
    });
    on_clicked(show_in_folder, [this, path] { m_viewer.show_file(path); });
    // The two buttons in a box of their own, in reading order: F6 enters the
    // panel at its first button in the list of children, which must be Open.
    GtkWidget* actions = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_box_pack_start(GTK_BOX(actions), open, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(actions), show_in_folder, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), column, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(box), actions, FALSE, FALSE, 0);
    fill(row, box);
    row.waiting = false;
    row.ended = true;
    maybe_hide_later();
}

void DownloadPanel::failed(Id id, const std::string& message) {
    if (!m_revealer) return;
    Row& row = row_for(id);
    // An error info bar to the eye. To screen readers it is plain layout
    // around its text: they announce an info bar or an alert as it
    // appears, and the window already says the failure, once for the whole
    // burst (DownloadSpeech); a second voice here would read it twice, and
    // sixty failures sixty times. The text stays here to be read on demand.
    GtkWidget* bar = gtk_info_bar_new();
    gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_ERROR);
    GtkWidget* text = gtk_label_new(message.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(text), TRUE);
    // A long name is one long word: it may break anywhere rather than set
    // the window's least width.
    gtk_label_set_line_wrap_mode(GTK_LABEL(text), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_xalign(GTK_LABEL(text), 0);
    // Selectable, so that a path in it can be copied.
    gtk_label_set_selectable(GTK_LABEL(text), TRUE);
    GtkWidget* content = gtk_info_bar_get_content_area(GTK_INFO_BAR(bar));
    gtk_container_add(GTK_CONTAINER(content), text);
    remove_own_buttons(bar, content);
    // The text, a label named by itself, already names the file.
    atk_object_set_role(gtk_widget_get_accessible(bar), ATK_ROLE_FILLER);
    fill(row, bar);
    row.waiting = false;
    row.ended = true;
    row.failed = true;
    show();
    maybe_hide_later();
}

bool DownloadPanel::shown() const {
    return m_revealer && gtk_revealer_get_reveal_child(GTK_REVEALER(m_revealer));
}

namespace {

// The first button a user can move to, depth first in packing order.
GtkWidget* first_focusable_button(GtkWidget* widget) {
    if (!gtk_widget_get_visible(widget)) return nullptr;
    if (GTK_IS_BUTTON(widget)) return gtk_widget_get_can_focus(widget) ? widget : nullptr;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* child = children; child && !found; child = child->next)
        found = first_focusable_button(static_cast<GtkWidget*>(child->data));
    g_list_free(children);
    return found;
}

}  // namespace

GtkWidget* DownloadPanel::focus_target() const {
    if (!shown()) return nullptr;
    if (GtkWidget* in_list = m_list ? first_focusable_button(m_list) : nullptr) return in_list;
    return first_focusable_button(m_revealer);
}

void DownloadPanel::dismiss() {
    if (m_revealer) hide_now();
}

void DownloadPanel::show() {
    m_hide_timer.cancel();
    gtk_widget_show(m_revealer);
    gtk_revealer_set_reveal_child(GTK_REVEALER(m_revealer), TRUE);
}

void DownloadPanel::maybe_hide_later() {
    bool any_failed = false;
    for (const auto& [id, row] : m_rows) {
        if (!row.ended) return;
        any_failed = any_failed || row.failed;
    }
    m_hide_timer.start_repeating(
        std::chrono::seconds(any_failed ? kHideAfterFailureSeconds : kHideAfterSeconds), [this] {
            // Not from under a keyboard user who is in it: it goes
            // one period after the focus has left.
            if (!focus_inside()) hide_now();
        });
}

bool DownloadPanel::focus_inside() const {
    GtkWidget* toplevel = gtk_widget_get_toplevel(m_revealer);
    if (!GTK_IS_WINDOW(toplevel)) return false;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(toplevel));
    return focus && gtk_widget_is_ancestor(focus, m_revealer);
}

void DownloadPanel::hide_now() {
    m_hide_timer.cancel();
    const bool had_focus = focus_inside();
    gtk_revealer_set_reveal_child(GTK_REVEALER(m_revealer), FALSE);
    forget_ended_rows();
    if (had_focus && m_web_view) gtk_widget_grab_focus(GTK_WIDGET(m_web_view));
}

void DownloadPanel::forget_ended_rows() {
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!it->second.ended) {
            ++it;
            continue;
        }
        gtk_widget_destroy(it->second.slot);
        it = m_rows.erase(it);
    }
}

void DownloadPanel::forget_oldest_ended_rows() {
    while (true) {
        std::size_t ended = 0;
        auto oldest = m_rows.end();
        for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
            if (!it->second.ended) continue;
            ++ended;
            if (oldest == m_rows.end() || it->second.order < oldest->second.order) oldest = it;
        }
        if (ended < kMaxEndedRows) return;
        gtk_widget_destroy(oldest->second.slot);
        m_rows.erase(oldest);
    }
}

}  // namespace tovaru::shell::gtk
