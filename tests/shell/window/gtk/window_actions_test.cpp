#include <gtest/gtest.h>

#include "support/gtk/live_shell.h"

namespace tovaru::testing {
namespace {

// One Ctrl+scroll event as a touchpad or a wheel reports it, delivered to
// the window as GTK delivers what the page left alone.
void ctrl_scroll(GtkWindow* window, GdkScrollDirection direction, double delta_y) {
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    event->scroll.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
    event->scroll.send_event = TRUE;
    event->scroll.direction = direction;
    event->scroll.delta_y = delta_y;
    event->scroll.state = GDK_CONTROL_MASK;
    gtk_widget_event(GTK_WIDGET(window), event);
    gdk_event_free(event);
}

TEST(WindowActions, CtrlScrollZoomsOneStepPerNotchFromWheelAndTouchpadAlike) {
    auto& live = LiveShell::get();
    ASSERT_EQ(live.open("scroll-zoom", "plain.html"), "");
    auto window = live.shell().app()->find_window("scroll-zoom");
    ASSERT_TRUE(window);
    spin_until([&] { return gtk_widget_get_realized(GTK_WIDGET(window->gtk_window())); });
    WebKitWebView* web_view = window->web_view();

    // One notch's worth of touchpad movement, in twelve events.
    for (int i = 0; i < 12; ++i) ctrl_scroll(window->gtk_window(), GDK_SCROLL_SMOOTH, -1.0 / 12);
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(web_view), 1.1);
    // Half a notch more does nothing yet.
    for (int i = 0; i < 6; ++i) ctrl_scroll(window->gtk_window(), GDK_SCROLL_SMOOTH, -1.0 / 12);
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(web_view), 1.1);
    // A wheel notch is one step, whichever way it is reported.
    ctrl_scroll(window->gtk_window(), GDK_SCROLL_DOWN, 0);
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(web_view), 1.0);
    ctrl_scroll(window->gtk_window(), GDK_SCROLL_SMOOTH, 1.0);
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(web_view), 0.9);
    live.close("scroll-zoom");
}

}  // namespace
}  // namespace tovaru::testing
