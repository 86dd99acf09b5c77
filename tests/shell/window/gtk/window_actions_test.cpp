#include "shell/window/gtk/window_actions.h"

#include <gtest/gtest.h>

#include "support/gtk/live_window.h"

namespace tovaru::testing {
namespace {

std::string focused_name(GtkWindow* window) {
    GtkWidget* focus = gtk_window_get_focus(window);
    if (!focus) return "";
    if (GTK_IS_BUTTON(focus) && gtk_button_get_label(GTK_BUTTON(focus)))
        return gtk_button_get_label(GTK_BUTTON(focus));
    const char* name = atk_object_get_name(gtk_widget_get_accessible(focus));
    return name ? name : G_OBJECT_TYPE_NAME(focus);
}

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
    auto window = LiveWindows::get().open("scroll-zoom", "plain.html");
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
    LiveWindows::close(window);
}

// F6 on a real window: round the parts that are showing, each entered at
// its first control.
TEST(FocusCycle, F6GoesFromThePageToTheMessageBarTheDownloadsTheFindBarAndBack) {
    auto window = LiveWindows::get().open("cycle", "plain.html");
    GtkWindow* gtk_window = window->gtk_window();
    GtkWidget* page = GTK_WIDGET(window->web_view());
    auto f6 = [&] { shell::gtk::perform_window_action(*window, shell::WindowAction::focus_message); };

    gtk_widget_grab_focus(page);
    f6();
    EXPECT_EQ(gtk_window_get_focus(gtk_window), page) << "nothing else showing: the page keeps it";

    window->message_bar().show({shell::MessageKind::error,
                                "No browser could be opened.",
                                {{"Copy Link", [] {}}, {"Try Again", [] {}}}});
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
    gtk_info_bar_response(GTK_INFO_BAR(window->message_bar().widget()), GTK_RESPONSE_CANCEL);
    EXPECT_EQ(gtk_window_get_focus(gtk_window), page);
    f6();
    EXPECT_EQ(focused_name(gtk_window), "Cancel") << "the bar put away is passed by";
    LiveWindows::close(window);
}

}  // namespace
}  // namespace tovaru::testing
