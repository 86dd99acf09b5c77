/*
 * Runs a MessageBar above a web view in a real GTK window and checks what users and screen readers
 * get from it. Messages go in through show(); answers come back through button clicks, info bar
 * responses and key events, which the tests emit directly. What the bar does depends on what went
 * before: the message it replaces, the widget that had the focus, a press already begun and the
 * time since the last alert. Checks that need layout or a timer run the main loop first, the
 * others look straight after the call.
 */
#include "shell/window/gtk/message_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/gtk/spin_main_loop.h"

namespace tovaru::shell::gtk {
namespace {

using testing::spin_until;

// Builds a fresh window, web view and bar for each test. The raw pointers are for looking at
// widgets the window holds, while owned keeps the MessageBar object itself.
struct MessageBarTest : ::testing::Test {
    // gtk_init_check reports a missing display instead of ending the process, so the tests can be
    // skipped one by one.
    static void SetUpTestSuite() { s_have_display = gtk_init_check(nullptr, nullptr); }
    void SetUp() override {
        if (!s_have_display) GTEST_SKIP() << "no display";
        window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        web_view = WEBKIT_WEB_VIEW(webkit_web_view_new());
        UiTexts texts;
        owned = std::make_unique<MessageBar>(web_view, texts);
        widget = owned->widget();
        GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_box_pack_start(GTK_BOX(column), widget, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(web_view), TRUE, TRUE, 0);
        gtk_container_add(GTK_CONTAINER(window), column);
        // This shows every ordinary child, yet the bar must stay hidden through it: the first test
        // expects it invisible until show() is called.
        gtk_widget_show_all(GTK_WIDGET(window));
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp skipped, hence the null check. The window goes
        // first and takes the bar's widget with it, so MessageBar's destructor runs after its
        // widget was destroyed and must cope with that.
        if (window) gtk_widget_destroy(GTK_WIDGET(window));
        owned.reset();
    }

    MessageBar& bar() { return *owned; }
    std::unique_ptr<MessageBar> owned;

    // The buttons of the action area, in the order a user meets them.
    std::vector<GtkButton*> action_buttons() {
        std::vector<GtkButton*> found;
        GtkWidget* area = gtk_info_bar_get_action_area(GTK_INFO_BAR(widget));
        GList* children = gtk_container_get_children(GTK_CONTAINER(area));
        for (GList* child = children; child; child = child->next) found.push_back(GTK_BUTTON(child->data));
        // The list belongs to the caller, the buttons in it do not: only the list is freed.
        g_list_free(children);
        // Allocation order is what the user sees; the list's order is not.
        std::sort(found.begin(), found.end(), [](GtkButton* a, GtkButton* b) {
            GtkAllocation first, second;
            gtk_widget_get_allocation(GTK_WIDGET(a), &first);
            gtk_widget_get_allocation(GTK_WIDGET(b), &second);
            return first.x < second.x;
        });
        // Before the first layout the buttons have no distinct positions to sort by, so callers
        // that depend on the order wait for real allocations first.
        return found;
    }

    static inline bool s_have_display = false;
    GtkWindow* window = nullptr;
    WebKitWebView* web_view = nullptr;
    GtkWidget* widget = nullptr;
};

TEST_F(MessageBarTest, AnAlertNamedByItsTextWithItsButtonsInOrderThatRunOnce) {
    EXPECT_FALSE(gtk_widget_get_visible(widget)) << "hidden until there is something to say";
    std::vector<std::string> ran;
    // Puts the focus on the page beforehand, so that the later check can tell whether showing the
    // bar moved it.
    gtk_widget_grab_focus(GTK_WIDGET(web_view));
    bar().show({MessageKind::warning,
                "The service keeps redirecting.",
                {{"Try Again", [&] { ran.push_back("again"); }},
                 {"Open in Browser", [&] { ran.push_back("open"); }}}});
    ASSERT_TRUE(spin_until([&] { return gtk_widget_get_mapped(widget); }));
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_ALERT);
    EXPECT_STREQ(atk_object_get_name(accessible), "The service keeps redirecting.");
    EXPECT_EQ(gtk_window_get_focus(window), GTK_WIDGET(web_view)) << "the bar takes no focus from the page";

    // Being mapped is not enough: GTK gives a widget a width of 1 until it is laid out, and
    // sorting by x means nothing before that.
    ASSERT_TRUE(spin_until([&] {
        GtkAllocation first;
        gtk_widget_get_allocation(GTK_WIDGET(action_buttons().at(0)), &first);
        return first.width > 1;
    }));
    auto buttons = action_buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_STREQ(gtk_button_get_label(buttons[0]), "Try Again");
    EXPECT_STREQ(gtk_button_get_label(buttons[1]), "Open in Browser");

    gtk_button_clicked(buttons[1]);
    EXPECT_EQ(ran, std::vector<std::string>{"open"});
    EXPECT_FALSE(gtk_widget_get_visible(widget)) << "put away once acted on";
    // Uses a pointer taken before the message was put away, so the bar must keep its buttons alive
    // past that point. The action must be dropped, though: ran still holds only "open".
    gtk_button_clicked(buttons[0]);
    EXPECT_EQ(ran, std::vector<std::string>{"open"}) << "a put-away message does nothing more";
}

TEST_F(MessageBarTest, CloseAndEscPutItAwayWithoutActing) {
    bool ran = false;
    bar().show({MessageKind::info, "This page wants to open mail.", {{"Open", [&] { ran = true; }}}});
    // The response handler runs within this call, so visibility can be checked without running the
    // main loop.
    gtk_info_bar_response(GTK_INFO_BAR(widget), GTK_RESPONSE_CLOSE);
    EXPECT_FALSE(gtk_widget_get_visible(widget));
    bar().show({MessageKind::info, "This page wants to open mail.", {{"Open", [&] { ran = true; }}}});
    gtk_info_bar_response(GTK_INFO_BAR(widget), GTK_RESPONSE_CANCEL);  // what Esc sends
    EXPECT_FALSE(gtk_widget_get_visible(widget));
    EXPECT_FALSE(ran);
}

// The buttons in the order a user meets them, sorted on screen; the
// allocation is there once the bar has been laid out.
TEST_F(MessageBarTest, ActionsComeInTheMessagesOrderOnScreenAndForTabThenClose) {
    bar().show(
        {MessageKind::error, "No browser could be opened.", {{"Copy Link", [] {}}, {"Try Again", [] {}}}});
    // Both widths must exceed 1, as one button laid out and one not would still sort wrongly.
    ASSERT_TRUE(spin_until([&] {
        auto buttons = action_buttons();
        GtkAllocation a, b;
        gtk_widget_get_allocation(GTK_WIDGET(buttons[0]), &a);
        gtk_widget_get_allocation(GTK_WIDGET(buttons[1]), &b);
        return gtk_widget_get_mapped(widget) && a.width > 1 && b.width > 1;
    }));
    auto buttons = action_buttons();
    EXPECT_STREQ(gtk_button_get_label(buttons[0]), "Copy Link");
    EXPECT_STREQ(gtk_button_get_label(buttons[1]), "Try Again");
    // A screen reader lists them in the same order.
    AtkObject* area = gtk_widget_get_accessible(gtk_info_bar_get_action_area(GTK_INFO_BAR(widget)));
    ASSERT_EQ(atk_object_get_n_accessible_children(area), 2);
    for (int i = 0; i < 2; ++i) {
        // Returns a new reference, unlike the accessible of a widget, so each child is released
        // after its check.
        AtkObject* child = atk_object_ref_accessible_child(area, i);
        EXPECT_STREQ(atk_object_get_name(child), i == 0 ? "Copy Link" : "Try Again");
        g_object_unref(child);
    }

    gtk_window_present(window);
    // The result is not asserted: gtk_window_get_focus gives the window's own focus widget whether
    // or not the window is the active one.
    spin_until([&] { return gtk_window_has_toplevel_focus(window); }, 2000);
    gtk_widget_grab_focus(GTK_WIDGET(web_view));
    // The argument is the widget the focus returns to once the message is put away, not the one
    // that receives it now.
    bar().take_focus(GTK_WIDGET(web_view));
    auto focused_name = [&] {
        GtkWidget* focus = gtk_window_get_focus(window);
        return focus ? std::string(atk_object_get_name(gtk_widget_get_accessible(focus))) : std::string();
    };
    EXPECT_EQ(focused_name(), "Copy Link") << "the first action takes the focus";
    // The signal GTK's own Tab binding emits on a window, so the real focus chain is walked
    // without a key event.
    g_signal_emit_by_name(window, "move-focus", GTK_DIR_TAB_FORWARD);
    EXPECT_EQ(focused_name(), "Try Again");
    g_signal_emit_by_name(window, "move-focus", GTK_DIR_TAB_FORWARD);
    EXPECT_EQ(focused_name(), "Close message") << "every action before the close button";
}

TEST_F(MessageBarTest, EscGivesTheFocusBackToWhereItWas) {
    GtkWidget* entry = gtk_entry_new();
    gtk_box_pack_end(GTK_BOX(gtk_widget_get_parent(widget)), entry, FALSE, FALSE, 0);
    gtk_widget_show(entry);
    bar().show({MessageKind::info, "This page wants to open mail.", {{"Open", [] {}}}});
    gtk_widget_grab_focus(entry);
    bar().take_focus(entry);
    // Must hold before Esc is sent: had the focus never left the entry, the next check would pass
    // without anything being given back.
    ASSERT_TRUE(GTK_IS_BUTTON(gtk_window_get_focus(window)));
    gtk_info_bar_response(GTK_INFO_BAR(widget), GTK_RESPONSE_CANCEL);  // what Esc sends
    EXPECT_EQ(gtk_window_get_focus(window), entry);

    // Where it came from is gone by then: the page.
    bar().show({MessageKind::info, "This page wants to open mail.", {{"Open", [] {}}}});
    gtk_widget_grab_focus(entry);
    bar().take_focus(entry);
    // Destroyed while the bar still remembers it as the place to return to. The bar must notice
    // that and fall back to the web view instead of focusing a dead widget.
    gtk_widget_destroy(entry);
    gtk_info_bar_response(GTK_INFO_BAR(widget), GTK_RESPONSE_CANCEL);
    EXPECT_EQ(gtk_window_get_focus(window), GTK_WIDGET(web_view));
}

// A replacement never greys anything out; a press that went down on the
// message before does nothing on the new one, a fresh press works at once.
TEST_F(MessageBarTest, AReplacementStaysUsableAndAPressBelongsToTheMessageItWentDownOn) {
    std::vector<std::string> opened;
    auto offer = [&](const std::string& host) {
        // The host is captured by value because the action runs long after this call returned;
        // opened outlives the actions and is taken by reference.
        bar().show({MessageKind::info,
                    "This page wants to open " + host + ".",
                    {{"Open in Browser", [&opened, host] { opened.push_back(host); }}}});
    };
    offer("one.test");
    GtkButton* button = action_buttons().at(0);
    gtk_widget_grab_focus(GTK_WIDGET(button));
    GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
    press->button.button = 1;
    gboolean handled = FALSE;
    // Only the press is delivered, with no release, so the message can be replaced while the
    // button is held down.
    g_signal_emit_by_name(button, "button-press-event", press, &handled);
    gdk_event_free(press);
    offer("two.test");
    // Reusing the button keeps the focus in place, but it also means that a click alone cannot
    // tell which message it was meant for; the bar has to remember where the press began.
    ASSERT_EQ(action_buttons().at(0), button) << "same label: the same button, the focus stays on it";
    EXPECT_EQ(gtk_window_get_focus(window), GTK_WIDGET(button));
    EXPECT_TRUE(gtk_widget_is_sensitive(GTK_WIDGET(button)));
    EXPECT_TRUE(gtk_widget_is_sensitive(gtk_info_bar_get_action_area(GTK_INFO_BAR(widget))));
    // The press went down on one.test, so this click is swallowed and opens nothing. It also uses
    // up that old press: the second click counts as new and opens two.test.
    gtk_button_clicked(button);  // the release of the press that began on one.test
    EXPECT_TRUE(opened.empty()) << "the page swapped the message under the press";
    EXPECT_TRUE(gtk_widget_get_visible(widget));
    gtk_button_clicked(button);  // a press of its own, right away
    EXPECT_EQ(opened, std::vector<std::string>{"two.test"});
}

// Enter, sent to the focused button as GTK would.
gboolean press_enter(GtkButton* button) {
    GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free drops a reference on the event's window, so the event needs one of its own;
    // without it the button's window would lose a reference it still needs.
    key->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(button))));
    key->key.keyval = GDK_KEY_Return;
    gboolean handled = FALSE;
    g_signal_emit_by_name(button, "key-press-event", key, &handled);
    gdk_event_free(key);
    // TRUE means a handler took the key and the button is not to act on it. A click is made
    // separately by the test.
    return handled;
}

TEST_F(MessageBarTest, AKeyActsOnTheMessageShownWhenTheFocusCameInAndReadsOutOneSwappedSince) {
    std::vector<std::string> opened;
    int alerts = 0;
    // Showing the widget is what makes a screen reader announce an alert, so counting "show"
    // counts the announcements.
    g_signal_connect_swapped(widget, "show", G_CALLBACK(+[](int* count) { ++*count; }), &alerts);
    auto offer = [&](const std::string& host) {
        bar().show({MessageKind::info,
                    "This page wants to open " + host + ".",
                    {{"Open in Browser", [&opened, host] { opened.push_back(host); }}}});
    };
    offer("shown.test");
    // Takes the focus while shown.test is up, which ties later keys to that message; null means
    // there is no earlier place to return to.
    bar().take_focus(nullptr);
    offer("swapped.test");
    GtkButton* button = action_buttons().at(0);
    // The offers may have alerted already, so only the difference from here on belongs to the key
    // press.
    const int before = alerts;
    EXPECT_TRUE(press_enter(button)) << "the key is taken, not passed to the button";
    // The condition is never true, so this runs the loop for the full 400 ms. That is well below
    // the second between paced alerts, so the extra one must come from the press.
    spin_until([] { return false; }, 400);
    EXPECT_TRUE(opened.empty()) << "Enter did not open the site swapped in under the focus";
    EXPECT_EQ(alerts, before + 1) << "the press read the new message out";
    EXPECT_FALSE(press_enter(button)) << "the next press goes to the button";
    gtk_button_clicked(button);  // what the button does with it
    EXPECT_EQ(opened, std::vector<std::string>{"swapped.test"}) << "the next press acts on what was read out";
}

TEST_F(MessageBarTest, AQuestionShownOverComesBackWhenTheMessageOverItGoes) {
    std::vector<std::string> answers;
    bar().show({MessageKind::warning,
                "This page wants to download several files",
                {{"Allow", [&answers] { answers.push_back("allow"); }}, {"Block", [] {}}},
                "downloads"});
    // The last field groups messages: b.test replaces a.test because both are "held-back", while
    // the question under "downloads" is set aside. The "(and 1 more)" counts a.test, not the
    // question.
    bar().show(
        {MessageKind::info, "This page wants to open a.test.", {{"Open in Browser", [] {}}}, "held-back"});
    bar().show(
        {MessageKind::info, "This page wants to open b.test.", {{"Open in Browser", [] {}}}, "held-back"});
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    EXPECT_STREQ(atk_object_get_name(accessible), "This page wants to open b.test. (and 1 more)")
        << "an offer replaces the offer before it, not the question";
    gtk_info_bar_response(GTK_INFO_BAR(widget), GTK_RESPONSE_CLOSE);
    ASSERT_TRUE(gtk_widget_get_visible(widget)) << "the question came back";
    // Comes back with its own text and no count; a.test, replaced rather than set aside, does not
    // return.
    EXPECT_STREQ(atk_object_get_name(accessible), "This page wants to download several files");
    // The action given to the first show() must have survived being covered: "allow" is recorded
    // only if it was kept with the question.
    gtk_button_clicked(action_buttons().at(0));
    EXPECT_EQ(answers, std::vector<std::string>{"allow"});
    EXPECT_FALSE(gtk_widget_get_visible(widget)) << "nothing else waited";
}

TEST_F(MessageBarTest, AFloodShowsTheLatestWithHowManyCameBeforeAndAlertsOncePerSecond) {
    int alerts = 0;
    g_signal_connect_swapped(widget, "show", G_CALLBACK(+[](int* count) { ++*count; }), &alerts);
    // All four arrive without the main loop running, so just the first can alert. The text follows
    // at once: d.test with 3 before it.
    for (const char* host : {"a.test", "b.test", "c.test", "d.test"})
        bar().show(
            {MessageKind::info, std::string("This page wants to open ") + host + ".", {{"Open", [] {}}}});
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    EXPECT_STREQ(atk_object_get_name(accessible), "This page wants to open d.test. (and 3 more)");
    EXPECT_EQ(alerts, 1) << "the first is heard at once, the rest wait";
    // Long enough for the one-second wait to end. The three held alerts merge into one, taking the
    // total from 1 to 2; the 300 ms after it show that no further one was queued.
    spin_until([] { return false; }, 1300);
    EXPECT_EQ(alerts, 2) << "the latest is heard once the second has passed";
    spin_until([] { return false; }, 300);
    EXPECT_EQ(alerts, 2);

    // Read in peace: the next one is news of its own, with no count.
    bar().show({MessageKind::info, "Sign-in link copied.", {}});
    EXPECT_STREQ(atk_object_get_name(accessible), "Sign-in link copied. (and 4 more)")
        << "still within the reading time of the last";
    // Closing clears both the count and the wait between alerts. Of the two "Sign-in link copied."
    // messages just one alerts, taking the total from 2 to 3.
    gtk_info_bar_response(GTK_INFO_BAR(widget), GTK_RESPONSE_CLOSE);
    bar().show({MessageKind::info, "Sign-in link copied.", {}});
    EXPECT_STREQ(atk_object_get_name(accessible), "Sign-in link copied.") << "a put-away bar starts afresh";
    EXPECT_EQ(alerts, 3);
}

TEST_F(MessageBarTest, NoTextWidensTheWindow) {
    // Same kind and same button as the long message, so a difference in size can come only from
    // the text.
    bar().show({MessageKind::info, "Short.", {{"Open in Browser", [] {}}}});
    GtkRequisition before{};
    // The first result is the minimum size, the one that would force the window wider; the natural
    // size is not asked for.
    gtk_widget_get_preferred_size(GTK_WIDGET(window), &before, nullptr);
    // 1400 letters without a space offer no word break, so a label wrapping only between words
    // would demand the full width.
    bar().show({MessageKind::info,
                "This page wants to open " + std::string(1400, 'x') + ".test.",
                {{"Open in Browser", [] {}}}});
    GtkRequisition after{};
    gtk_widget_get_preferred_size(GTK_WIDGET(window), &after, nullptr);
    EXPECT_EQ(after.width, before.width);
    // Wrapping alone would keep the width but let the height grow with the text, so the height is
    // bounded as well.
    EXPECT_LT(after.height, before.height + 200) << "a few lines at most";
}

}  // namespace
}  // namespace tovaru::shell::gtk
