/*
 * Checks, against a fake app, the order in which the main window is brought forward, and that a
 * missing window or app is quietly ignored.
 */
#include "service/focus_main_window.h"

#include <gtest/gtest.h>

#include "support/fake_shell.h"

namespace tovaru {
namespace {

using Requests = std::vector<std::string>;

TEST(FocusMainWindow, UnminimisesShowsThenFocusesWithTheTokenItWasGiven) {
    auto app = std::make_shared<testing::FakeApp>();
    auto window = app->add_window("main");
    focus_main_window(app, "launcher-token-1");
    // Without a token the request is a plain focus; the earlier call's token is not reused.
    focus_main_window(app);
    EXPECT_EQ(window->requests(),
              (Requests{"unminimize", "show", "focus launcher-token-1", "unminimize", "show", "focus"}));
}

TEST(FocusMainWindow, DoesNothingWithoutTheMainWindow) {
    auto app = std::make_shared<testing::FakeApp>();
    auto other = app->add_window("other");
    focus_main_window(app, "t");
    focus_main_window(nullptr, "t");
    EXPECT_TRUE(other->requests().empty());
}

}  // namespace
}  // namespace tovaru
