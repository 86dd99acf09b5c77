// F6 on a real window: round the parts that are showing, each entered at
// its first control.

#include <gtest/gtest.h>

#include "shell/window/gtk/window_actions.h"
#include "support/gtk/live_shell.h"

namespace tovaru::testing {
namespace {

// A button is named by its label, other widgets by their accessible name, and one with neither by
// its GObject type, so a failed check still tells which kind of widget held the focus. An empty
// string means that nothing in the window has it.
std::string focused_name(GtkWindow* window) {
    GtkWidget* focus = gtk_window_get_focus(window);
    if (!focus) return "";
    if (GTK_IS_BUTTON(focus) && gtk_button_get_label(GTK_BUTTON(focus)))
        return gtk_button_get_label(GTK_BUTTON(focus));
    const char* name = atk_object_get_name(gtk_widget_get_accessible(focus));
    return name ? name : G_OBJECT_TYPE_NAME(focus);
}

TEST(FocusCycle, F6GoesFromThePageToTheMessageBarTheDownloadsTheFindBarAndBack) {
    auto& live = LiveShell::get();
    ASSERT_EQ(live.open("cycle", "plain.html"), "");
    auto window = live.shell().app()->find_window("cycle");
    ASSERT_TRUE(window);
    GtkWindow* gtk_window = window->gtk_window();
    GtkWidget* page = GTK_WIDGET(window->web_view());
    // Performs the action directly, with no key event, so what is tested is the round itself and
    // not the key that starts it.
    auto f6 = [&] { shell::gtk::perform_window_action(*window, shell::WindowAction::focus_message); };

    gtk_widget_grab_focus(page);
    f6();
    EXPECT_EQ(gtk_window_get_focus(gtk_window), page) << "nothing else showing: the page keeps it";

    window->message_bar().show({shell::MessageKind::error,
                                "No browser could be opened.",
                                {{"Copy Link", [] {}}, {"Try Again", [] {}}}});
    // Opening the find bar puts the focus in its entry, so the page has to grab it again below for
    // the round to start there.
    window->find_bar().open();
    window->downloads_panel().add(1, "report.pdf", [] {});
    gtk_widget_grab_focus(page);
    f6();
    EXPECT_EQ(focused_name(gtk_window), "Copy Link");
    f6();
    EXPECT_EQ(focused_name(gtk_window), "Cancel") << "the downloads panel's first button";
    f6();
    EXPECT_TRUE(GTK_IS_ENTRY(gtk_window_get_focus(gtk_window))) << focused_name(gtk_window);
    f6();
    EXPECT_EQ(gtk_window_get_focus(gtk_window), page);

    // Esc in the bar: back to where F6 came from.
    f6();
    // The bar was last entered from the page, so that is where the cancel response has to put the
    // focus.
    gtk_info_bar_response(GTK_INFO_BAR(window->message_bar().widget()), GTK_RESPONSE_CANCEL);
    EXPECT_EQ(gtk_window_get_focus(gtk_window), page);
    f6();
    EXPECT_EQ(focused_name(gtk_window), "Cancel") << "the bar put away is passed by";
    live.close("cycle");
}

}  // namespace
}  // namespace tovaru::testing
