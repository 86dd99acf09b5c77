#include "shell/window/gtk/find_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gtk/revealed.h"
#include "support/gtk/spin_main_loop.h"

namespace tovaru::testing {
namespace {

using Said = std::vector<std::string>;

std::string accessible_name(GtkWidget* widget) {
    const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
    return name ? name : "";
}

// The label that shows the count, named "find-count", anywhere inside the bar.
GtkWidget* find_count_label(GtkWidget* widget) {
    if (GTK_IS_LABEL(widget) && g_strcmp0(gtk_widget_get_name(widget), "find-count") == 0) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* child = children; child && !found; child = child->next)
        found = find_count_label(GTK_WIDGET(child->data));
    g_list_free(children);
    return found;
}

// Lets the main loop run for a while: long enough for the count to settle
// and be said, had anything been waiting.
void spin_for(int ms) {
    spin_until([] { return false; }, ms);
}

// A real window with a find bar over a page with three "apple"s; what the
// bar says is recorded instead of going to a screen reader.
struct FindBarWindow {
    FindBarWindow() {
        gtk_init(nullptr, nullptr);
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        WebKitWebContext* context = webkit_web_context_new_ephemeral();
        view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
        g_object_unref(context);
        bar =
            std::make_unique<shell::gtk::FindBar>(view, shell::ui_texts(Language::english),
                                                  [this](const std::string& text) { said.push_back(text); });
        gtk_box_pack_start(GTK_BOX(column), bar->widget(), FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(view), TRUE, TRUE, 0);
        gtk_container_add(GTK_CONTAINER(window), column);
        gtk_window_set_default_size(GTK_WINDOW(window), 480, 320);
        gtk_widget_show_all(window);
        bool loaded = false;
        g_signal_connect(view, "load-changed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, bool* done) {
                             if (event == WEBKIT_LOAD_FINISHED) *done = true;
                         }),
                         &loaded);
        webkit_web_view_load_html(view, "<p>apple pie, apple tart, apple crumble and a pear</p>",
                                  "about:blank");
        spin_until([&] { return loaded; });
        g_signal_handlers_disconnect_by_data(view, &loaded);
    }
    ~FindBarWindow() {
        bar.reset();
        gtk_widget_destroy(window);
    }

    GtkWidget* entry() const { return bar->focus_target(); }
    std::string count() const {
        GtkWidget* label = find_count_label(bar->widget());
        return label ? gtk_label_get_text(GTK_LABEL(label)) : "";
    }
    // Types the text as a whole and waits until the bar has said something
    // new, or the time runs out.
    void find(const char* text) {
        const size_t before = said.size();
        gtk_entry_set_text(GTK_ENTRY(entry()), text);
        spin_until([&] { return said.size() > before; }, 5000);
    }

    GtkWidget* window;
    WebKitWebView* view;
    std::unique_ptr<shell::gtk::FindBar> bar;
    Said said;
};

TEST(FindBar, ShowsAndSaysThePlaceAmongTheMatchesOnceSettled) {
    FindBarWindow fixture;
    fixture.bar->open();
    fixture.find("apple");
    EXPECT_EQ(fixture.said, (Said{"1 of 3"}));
    EXPECT_EQ(fixture.count(), "1 of 3");
    // Each step is shown at once, and said once the steps stop.
    fixture.bar->next();
    EXPECT_EQ(fixture.count(), "2 of 3");
    spin_until([&] { return fixture.said.size() == 2; }, 5000);
    fixture.bar->next();
    fixture.bar->next();
    EXPECT_EQ(fixture.count(), "1 of 3");
    fixture.bar->previous();
    spin_for(1200);
    EXPECT_EQ(fixture.said, (Said{"1 of 3", "2 of 3", "3 of 3"}));

    // A new text starts at its first match.
    fixture.find("apple ");
    fixture.find("apple pie");
    fixture.find("apple sauce");
    EXPECT_EQ(fixture.said, (Said{"1 of 3", "2 of 3", "3 of 3", "1 of 3", "1 of 1", "No matches"}));
    EXPECT_EQ(fixture.count(), "No matches");
    // With nothing found, a step changes nothing.
    fixture.bar->next();
    spin_for(1200);
    EXPECT_EQ(fixture.said.back(), "No matches");
    EXPECT_EQ(fixture.said.size(), 6u);
}

// The engine's own step lands where the bar says: the selection after two
// steps is the third "apple" of the page.
TEST(FindBar, ThePlaceIsTheEnginesOwn) {
    FindBarWindow fixture;
    fixture.bar->open();
    fixture.find("apple");
    fixture.bar->next();
    fixture.bar->next();
    // The engine steps in the web process, in its own time: the selection
    // is read until it has arrived (or the wait runs out).
    const auto read_selection = [&] {
        bool done = false;
        std::string selected;
        struct Result {
            bool* done;
            std::string* selected;
        } result{&done, &selected};
        webkit_web_view_evaluate_javascript(
            fixture.view,
            "(() => { const r = getSelection().getRangeAt(0); const all = document.body.textContent;"
            " return all.slice(r.startOffset, r.startOffset + 12); })()",
            -1, nullptr, nullptr, nullptr,
            +[](GObject* view, GAsyncResult* async, gpointer data) {
                auto* out = static_cast<Result*>(data);
                JSCValue* value =
                    webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), async, nullptr);
                if (value) {
                    char* text = jsc_value_to_string(value);
                    *out->selected = text;
                    g_free(text);
                    g_object_unref(value);
                }
                *out->done = true;
            },
            &result);
        spin_until([&] { return done; }, 5000);
        return selected;
    };
    std::string selected;
    for (int attempt = 0; attempt < 50 && selected != "apple crumbl"; ++attempt) {
        if (attempt > 0) spin_for(100);
        selected = read_selection();
    }
    EXPECT_EQ(fixture.count(), "3 of 3");
    EXPECT_EQ(selected, "apple crumbl");
}

TEST(FindBar, CountsThatFollowQuicklyAreSaidOnlyOnceTheyStop) {
    FindBarWindow fixture;
    fixture.bar->open();
    fixture.find("a");
    ASSERT_EQ(fixture.said.size(), 1u);
    // As the engine reports while a word is typed letter by letter: each
    // count is shown at once, and only the last one is said.
    WebKitFindController* controller = webkit_web_view_get_find_controller(fixture.view);
    for (guint count : {9u, 4u, 3u, 0u}) g_signal_emit_by_name(controller, "counted-matches", count);
    g_signal_emit_by_name(controller, "failed-to-find-text");
    EXPECT_EQ(fixture.count(), "No matches");
    spin_for(1200);
    EXPECT_EQ(fixture.said, (Said{fixture.said.front(), "No matches"}));
}

TEST(FindBar, ACountIsNewsAgainOnceTheEntryWasEmptiedOrTheBarClosed) {
    FindBarWindow fixture;
    fixture.bar->open();
    fixture.find("apple");
    gtk_entry_set_text(GTK_ENTRY(fixture.entry()), "");
    fixture.find("apple");
    EXPECT_EQ(fixture.said, (Said{"1 of 3", "1 of 3"}));

    // A count still waiting when the bar closes is never said.
    gtk_entry_set_text(GTK_ENTRY(fixture.entry()), "pear");
    spin_until([&] { return fixture.count() == "1 of 1"; }, 5000);
    gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(fixture.bar->widget()), FALSE);
    spin_for(1200);
    EXPECT_EQ(fixture.said, (Said{"1 of 3", "1 of 3"}));
}

TEST(FindBar, TabGoesFromTheEntryToPreviousNextAndTheNamedClose) {
    FindBarWindow fixture;
    EXPECT_EQ(fixture.bar->focus_target(), nullptr);
    fixture.bar->open();
    GtkWidget* entry = fixture.bar->focus_target();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(accessible_name(entry), "Find in page");
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(fixture.window)), entry);

    // The bar slides open first; a control still sliding in is passed by.
    // Focus moves within the window the display has given the focus to.
    gtk_window_present(GTK_WINDOW(fixture.window));
    ASSERT_TRUE(spin_until([&] { return gtk_window_is_active(GTK_WINDOW(fixture.window)); }, 5000));
    // Until then the revealer's child is still sliding in, whatever time that
    // takes on a busy machine.
    ASSERT_TRUE(wait_until_revealed(fixture.bar->widget()));
    std::vector<std::string> order;
    for (int i = 0; i < 3; i++) {
        gtk_widget_child_focus(fixture.window, GTK_DIR_TAB_FORWARD);
        GtkWidget* focused = gtk_window_get_focus(GTK_WINDOW(fixture.window));
        order.push_back(focused ? accessible_name(focused) : "(nothing)");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Previous match", "Next match", "Close find bar"}));

    // Esc closes the bar from a button as from the entry; the focus goes
    // back to the page.
    gtk_widget_child_focus(fixture.window, GTK_DIR_TAB_BACKWARD);
    ASSERT_EQ(accessible_name(gtk_window_get_focus(GTK_WINDOW(fixture.window))), "Next match");
    GdkEvent* escape = gdk_event_new(GDK_KEY_PRESS);
    escape->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(fixture.window)));
    escape->key.keyval = GDK_KEY_Escape;
    escape->key.time = GDK_CURRENT_TIME;
    gdk_event_set_device(escape,
                         gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(escape);
    gdk_event_free(escape);
    EXPECT_EQ(fixture.bar->focus_target(), nullptr);
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(fixture.window)), GTK_WIDGET(fixture.view));
}

}  // namespace
}  // namespace tovaru::testing
