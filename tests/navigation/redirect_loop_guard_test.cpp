#include "navigation/redirect_loop_guard.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tovaru {
namespace {

TEST(RedirectLoopGuardTest, AdmitsAFewWithinTheWindowThenWaitsForThemToAge) {
    RedirectLoopGuard::Clock::time_point now{};
    RedirectLoopGuard guard([&now] { return now; });
    for (std::size_t i = 0; i < RedirectLoopGuard::kMostRedirects; ++i) {
        EXPECT_TRUE(guard.admit()) << i;
        now += std::chrono::milliseconds(500);
    }
    EXPECT_FALSE(guard.admit());
    // Refused attempts do not count: once the first admitted one ages out,
    // exactly one more goes ahead.
    now += RedirectLoopGuard::kWindow - std::chrono::milliseconds(500 * RedirectLoopGuard::kMostRedirects);
    EXPECT_TRUE(guard.admit());
    EXPECT_FALSE(guard.admit());
}

}  // namespace
}  // namespace tovaru
