/*
 * Opens windows through the live shell and checks what GTK itself reports about them, spinning the
 * main loop where a result arrives later than the call. Each case uses a window label of its own
 * and closes that window before it ends.
 */
#include "shell/assembly/gtk/web_shell.h"

#include <gtest/gtest.h>

#include "support/gtk/live_shell.h"

namespace tovaru::testing {
namespace {

TEST(WebShell, SizesAndTitleComeFromTheDescriptionAndALabelIsTakenOnce) {
    auto& live = LiveShell::get();
    ASSERT_EQ(live.open("geometry", "plain.html"), "");
    auto window = live.shell().app()->find_window("geometry");
    ASSERT_TRUE(window);
    spin_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window->gtk_window())); });
    EXPECT_STREQ(gtk_window_get_title(window->gtk_window()), "test geometry");
    int width = 0, height = 0;
    gtk_window_get_default_size(window->gtk_window(), &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    int min_width = 0, min_height = 0;
    gtk_widget_get_size_request(GTK_WIDGET(window->web_view()), &min_width, &min_height);
    EXPECT_EQ(min_width, 320);
    EXPECT_EQ(min_height, 240);
    // The first window still holds the label, so this call returns the error text, where success
    // is an empty string.
    EXPECT_EQ(live.open("geometry", "plain.html"), "a window labelled geometry already exists");
    live.close("geometry");
}

TEST(WebShell, ClosingTheLastWindowIsReported) {
    auto& live = LiveShell::get();
    bool last_closed = false;
    live.shell().set_on_last_window_closed([&] { last_closed = true; });
    ASSERT_EQ(live.open("closing", "plain.html"), "");
    auto window = live.shell().app()->find_window("closing");
    // As the user's close button does: a delete event, then destruction.
    gtk_window_close(window->gtk_window());
    EXPECT_TRUE(spin_until([&] { return last_closed; }));
    // The callback captures the local last_closed by reference, so it is cleared before the case
    // returns.
    live.shell().set_on_last_window_closed(nullptr);
}

}  // namespace
}  // namespace tovaru::testing
