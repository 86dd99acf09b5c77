#include "shell/window/gtk/message_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <memory>
#include <vector>

#include "support/gtk/spin_main_loop.h"

namespace tovaru::shell::gtk {
namespace {

using testing::spin_until;

struct MessageBarTest : ::testing::Test {
    static void SetUpTestSuite() { s_have_display = gtk_init_check(nullptr, nullptr); }
    void SetUp() override {
        if (!s_have_display) GTEST_SKIP() << "no display";
        window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        web_view = WEBKIT_WEB_VIEW(webkit_web_view_new());
        UiTexts texts;
        texts.close = "Close";
        owned = std::make_unique<MessageBar>(web_view, texts);
        widget = owned->widget();
        GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_box_pack_start(GTK_BOX(column), widget, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(web_view), TRUE, TRUE, 0);
        gtk_container_add(GTK_CONTAINER(window), column);
        gtk_widget_show_all(GTK_WIDGET(window));
    }
    void TearDown() override {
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
        g_list_free(children);
        // Allocation order is what the user sees; the list's order is not.
        std::sort(found.begin(), found.end(), [](GtkButton* a, GtkButton* b) {
            GtkAllocation first, second;
            gtk_widget_get_allocation(GTK_WIDGET(a), &first);
            gtk_widget_get_allocation(GTK_WIDGET(b), &second);
            return first.x < second.x;
        });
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
    gtk_widget_grab_focus(GTK_WIDGET(web_view));
    bar().show({MessageKind::warning,
                "The service keeps redirecting.",
                {{"Try Again", [&] { ran.push_back("again"); }}, {"Open in Browser", [&] { ran.push_back("open"); }}}});
    ASSERT_TRUE(spin_until([&] { return gtk_widget_get_mapped(widget); }));
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_ALERT);
    EXPECT_STREQ(atk_object_get_name(accessible), "The service keeps redirecting.");
    EXPECT_EQ(gtk_window_get_focus(window), GTK_WIDGET(web_view)) << "the bar takes no focus from the page";

    auto buttons = action_buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_STREQ(gtk_button_get_label(buttons[0]), "Try Again");
    EXPECT_STREQ(gtk_button_get_label(buttons[1]), "Open in Browser");

    gtk_button_clicked(buttons[1]);
    EXPECT_EQ(ran, std::vector<std::string>{"open"});
    EXPECT_FALSE(gtk_widget_get_visible(widget)) << "put away once acted on";
    gtk_button_clicked(buttons[0]);
    EXPECT_EQ(ran, std::vector<std::string>{"open"}) << "a put-away message does nothing more";
}

TEST_F(MessageBarTest, CloseAndEscPutItAwayWithoutActing) {
    bool ran = false;
    bar().show({MessageKind::info, "This page wants to open mail.", {{"Open", [&] { ran = true; }}}});
    gtk_info_bar_response(GTK_INFO_BAR(widget), GTK_RESPONSE_CLOSE);
    EXPECT_FALSE(gtk_widget_get_visible(widget));
    bar().show({MessageKind::info, "This page wants to open mail.", {{"Open", [&] { ran = true; }}}});
    gtk_info_bar_response(GTK_INFO_BAR(widget), GTK_RESPONSE_CANCEL);  // what Esc sends
    EXPECT_FALSE(gtk_widget_get_visible(widget));
    EXPECT_FALSE(ran);
}

TEST_F(MessageBarTest, AMessageInPlaceOfAnotherHoldsItsButtonsForAMoment) {
    bar().show({MessageKind::info, "This page wants to open one.test.", {{"Open in Browser", [] {}}}});
    GtkWidget* area = gtk_info_bar_get_action_area(GTK_INFO_BAR(widget));
    EXPECT_TRUE(gtk_widget_is_sensitive(area)) << "a first message is ready at once";
    bar().show({MessageKind::info, "This page wants to open two.test.", {{"Open in Browser", [] {}}}});
    EXPECT_FALSE(gtk_widget_is_sensitive(area)) << "the swap cannot catch a press meant for the first";
    EXPECT_TRUE(spin_until([&] { return gtk_widget_is_sensitive(area); }, 3000));
}

TEST_F(MessageBarTest, F6GoesToTheFirstButtonAndBack) {
    bar().show({MessageKind::error, "No browser could be opened.", {{"Copy Link", [] {}}, {"Try Again", [] {}}}});
    bar().toggle_focus();
    GtkWidget* focus = gtk_window_get_focus(window);
    ASSERT_TRUE(GTK_IS_BUTTON(focus));
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(focus)), "Copy Link");
    bar().toggle_focus();
    EXPECT_EQ(gtk_window_get_focus(window), GTK_WIDGET(web_view));

    // A message with no action of its own: F6 reaches its close button.
    bar().show({MessageKind::info, "Sign-in link copied.", {}});
    spin_until([&] { return gtk_widget_is_sensitive(gtk_info_bar_get_action_area(GTK_INFO_BAR(widget))); }, 3000);
    bar().toggle_focus();
    focus = gtk_window_get_focus(window);
    ASSERT_TRUE(GTK_IS_BUTTON(focus));
    EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(focus)), "Close");
}

}  // namespace
}  // namespace tovaru::shell::gtk
