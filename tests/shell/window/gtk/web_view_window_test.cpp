/*
 * Opens windows through the shared LiveShell and checks how a window object answers from the main
 * thread and from workers, during its life and after its GTK side is gone. Each test opens a
 * window under a label of its own, looks it up in the app and closes it at the end, so the next
 * test starts with none left over. Page loads and posted requests finish on the main loop, so
 * their effects are waited for with spin_until.
 */
#include <gtest/gtest.h>

#include <future>

#include "support/gtk/live_shell.h"

namespace tovaru::testing {
namespace {

// Runs a call on another thread while the main loop keeps turning, as the
// features' worker threads do.
template <typename T>
T from_worker(std::function<T()> call) {
    // The async policy forces a real thread; a deferred call would never report ready here and
    // would in the end run on the main thread. The loop keeps turning meanwhile because a worker's
    // question may need the main thread to answer it.
    auto answer = std::async(std::launch::async, std::move(call));
    spin_until([&] { return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; });
    return answer.get();
}

TEST(WebViewWindow, AnswersOnEveryThreadAndGoesQuietOnceDestroyed) {
    auto& live = LiveShell::get();
    ASSERT_EQ(live.open("queries", "plain.html"), "");
    std::shared_ptr<shell::Window> window = live.shell().app()->window("queries");
    ASSERT_TRUE(window);
    ASSERT_TRUE(spin_until([&] { return window->current_url() == "tovaru://localhost/plain.html"; }));

    EXPECT_EQ(from_worker<std::optional<std::string>>([&] { return window->current_url(); }),
              "tovaru://localhost/plain.html");
    EXPECT_EQ(from_worker<std::optional<bool>>([&] { return window->is_minimized(); }), false);
    // Whether the window has the focus depends on the display, so only the presence of an answer
    // is checked, not its value.
    EXPECT_TRUE(from_worker<std::optional<bool>>([&] { return window->is_focused(); }).has_value());

    // A request from a worker is posted and does not wait.
    from_worker<int>([&] {
        window->navigate("tovaru://localhost/plain.html?again");
        return 0;
    });
    EXPECT_TRUE(spin_until([&] { return window->current_url() == "tovaru://localhost/plain.html?again"; }));

    live.close("queries");
    // The app has let go of the window, but the shared pointer held here keeps the object alive,
    // so it can still be asked. An empty optional means "no window", which differs from false.
    EXPECT_EQ(live.shell().app()->window("queries"), nullptr);
    EXPECT_EQ(window->current_url(), std::nullopt);
    // From a worker this also shows that the call comes back at all, and does not wait for an
    // answer from a window that is gone.
    EXPECT_EQ(from_worker<std::optional<bool>>([&] { return window->is_focused(); }), std::nullopt);
    EXPECT_EQ(window->is_minimized(), std::nullopt);
    // Nothing to compare for these four: they pass by returning quietly.
    window->navigate("tovaru://localhost/plain.html");
    window->unminimize();
    window->show();
    window->focus("token-for-a-closed-window");
}

// Most sessions never see the message bar: it is made with its first
// message, and the window works the same after the window's GTK side is gone.
TEST(WebViewWindow, TheMessageBarIsMadeWithTheFirstMessage) {
    auto& live = LiveShell::get();
    ASSERT_EQ(live.open("lazy", "plain.html"), "");
    auto window = live.shell().app()->find_window("lazy");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->message_bar_if_made(), nullptr);
    window->show_message({shell::MessageKind::info, "Hello", {}});
    ASSERT_TRUE(spin_until([&] { return window->message_bar_if_made() != nullptr; }));
    EXPECT_TRUE(window->message_bar_if_made()->shown());
    live.close("lazy");
    window->show_message({shell::MessageKind::info, "After the window", {}});
    // Gives anything the late message may have posted time to run while the test still holds the
    // window.
    spin_until([] { return false; }, 100);
}

TEST(WebViewWindow, SizesIconAndTitleComeFromTheDescription) {
    auto& live = LiveShell::get();
    ASSERT_EQ(live.open("geometry", "plain.html"), "");
    auto window = live.shell().app()->find_window("geometry");
    ASSERT_TRUE(window);
    spin_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window->gtk_window())); });
    EXPECT_STREQ(gtk_window_get_title(window->gtk_window()), "test geometry");
    int width = 0, height = 0;
    // Reads the size that was asked for, not the current one, which a window manager may change.
    gtk_window_get_default_size(window->gtk_window(), &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    int min_width = 0, min_height = 0;
    // The minimum is kept as a size request on the web view, and the window cannot shrink below
    // what its content requests.
    gtk_widget_get_size_request(GTK_WIDGET(window->web_view()), &min_width, &min_height);
    EXPECT_EQ(min_width, 320);
    EXPECT_EQ(min_height, 240);
    // A label in use gives an error text and no second window; an empty string is success.
    EXPECT_EQ(live.open("geometry", "plain.html"), "a window labelled geometry already exists");
    live.close("geometry");
}

TEST(WebViewWindow, ClosingTheLastWindowIsReported) {
    auto& live = LiveShell::get();
    bool last_closed = false;
    live.shell().set_on_last_window_closed([&] { last_closed = true; });
    ASSERT_EQ(live.open("closing", "plain.html"), "");
    auto window = live.shell().app()->find_window("closing");
    // As the user's close button does: a delete event, then destruction.
    gtk_window_close(window->gtk_window());
    EXPECT_TRUE(spin_until([&] { return last_closed; }));
    // The shell outlives this test and the callback refers to a local variable, so it is taken off
    // before the function returns.
    live.shell().set_on_last_window_closed(nullptr);
}

}  // namespace
}  // namespace tovaru::testing
