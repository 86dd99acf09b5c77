#include "shell/window/crash_loop_guard.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovaru::shell {
namespace {

using Verdict = CrashLoopGuard::Verdict;
using std::chrono::seconds;

// Feeds ends at the given seconds and collects the answers.
std::vector<Verdict> answers(const std::vector<int>& at_seconds) {
    CrashLoopGuard::Clock::time_point now{};
    CrashLoopGuard guard([&now] { return now; });
    std::vector<Verdict> out;
    for (int second : at_seconds) {
        now = CrashLoopGuard::Clock::time_point{} + seconds(second);
        out.push_back(guard.on_termination());
    }
    return out;
}

constexpr auto R = Verdict::reload;
constexpr auto S = Verdict::stop;

TEST(CrashLoopGuard, StopsAtTheThirdEndWithinAMinute) {
    struct Case {
        const char* name;
        std::vector<int> at_seconds;
        std::vector<Verdict> expected;
    };
    const Case cases[] = {
        {"one_end_reloads", {0}, {R}},
        {"three_at_once", {0, 0, 0}, {R, R, S}},
        {"third_just_inside_the_minute", {0, 30, 59}, {R, R, S}},
        {"third_just_outside_the_minute", {0, 30, 60}, {R, R, R}},
        {"spread_out_ends_never_stop", {0, 40, 80, 120, 160}, {R, R, R, R, R}},
        // A try again that crashes at once is stopped again, not reloaded.
        {"stays_stopped_while_the_ends_are_recent", {0, 1, 2, 10}, {R, R, S, S}},
        {"reloads_again_once_they_age_out", {0, 1, 2, 70}, {R, R, S, R}},
        {"a_long_loop_is_stopped_each_time", {0, 1, 2, 3, 4, 5}, {R, R, S, S, S, S}},
    };
    for (const auto& c : cases) EXPECT_EQ(answers(c.at_seconds), c.expected) << c.name;
}

}  // namespace
}  // namespace tovaru::shell
