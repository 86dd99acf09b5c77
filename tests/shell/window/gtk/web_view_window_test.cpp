#include "shell/window/gtk/web_view_window.h"

#include <gtest/gtest.h>

#include <future>

#include "support/gtk/live_window.h"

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
    auto shell_window = LiveWindows::get().open("queries", "plain.html");
    std::shared_ptr<shell::Window> window = shell_window;
    const std::string page = LiveWindows::url("plain.html");
    ASSERT_TRUE(spin_until([&] { return window->current_url() == page; }));

    EXPECT_EQ(from_worker<std::optional<std::string>>([&] { return window->current_url(); }), page);
    EXPECT_EQ(from_worker<std::optional<bool>>([&] { return window->is_minimized(); }), false);
    EXPECT_TRUE(from_worker<std::optional<bool>>([&] { return window->is_focused(); }).has_value());

    // A request from a worker is posted and does not wait.
    from_worker<int>([&] {
        window->navigate(page + "?again");
        return 0;
    });
    EXPECT_TRUE(spin_until([&] { return window->current_url() == page + "?again"; }));

    LiveWindows::close(shell_window);
    EXPECT_EQ(window->current_url(), std::nullopt);
    EXPECT_EQ(from_worker<std::optional<bool>>([&] { return window->is_focused(); }), std::nullopt);
    EXPECT_EQ(window->is_minimized(), std::nullopt);
    window->navigate(page);
    window->unminimize();
    window->show();
    window->focus("token-for-a-closed-window");
}

// Most sessions never see the message bar: it is made with its first
// message, and the window works the same after the window's GTK side is gone.
TEST(WebViewWindow, TheMessageBarIsMadeWithTheFirstMessage) {
    auto window = LiveWindows::get().open("lazy", "plain.html");
    EXPECT_EQ(window->message_bar_if_made(), nullptr);
    window->show_message({shell::MessageKind::info, "Hello", {}});
    ASSERT_TRUE(spin_until([&] { return window->message_bar_if_made() != nullptr; }));
    EXPECT_TRUE(window->message_bar_if_made()->shown());
    LiveWindows::close(window);
    window->show_message({shell::MessageKind::info, "After the window", {}});
    spin_until([] { return false; }, 100);
}

}  // namespace
}  // namespace tovaru::testing
