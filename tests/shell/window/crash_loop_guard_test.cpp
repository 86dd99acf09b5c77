#include "shell/window/crash_loop_guard.h"

#include <gtest/gtest.h>

namespace tovaru::shell {
namespace {

using Verdict = CrashLoopGuard::Verdict;

// The counting itself is the sliding-window counter's (tests/base); here,
// that the guard counts every end, the one being answered included.
TEST(CrashLoopGuard, StopsAtTheThirdEndWithinAMinuteAndReloadsOnceTheyAgeOut) {
    CrashLoopGuard::Clock::time_point now{};
    CrashLoopGuard guard([&now] { return now; });
    EXPECT_EQ(guard.on_termination(), Verdict::reload);
    EXPECT_EQ(guard.on_termination(), Verdict::reload);
    EXPECT_EQ(guard.on_termination(), Verdict::stop);
    // A try again that crashes at once is stopped again, not reloaded.
    now += std::chrono::seconds(10);
    EXPECT_EQ(guard.on_termination(), Verdict::stop);
    now += CrashLoopGuard::kWindow;
    EXPECT_EQ(guard.on_termination(), Verdict::reload);
}

}  // namespace
}  // namespace tovaru::shell
