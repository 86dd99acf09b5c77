/*
 * Drives SlidingWindowCounter with a hand-set clock, so no test waits for real time. The counter
 * is full while at least its limit of events lies within the window; an event exactly one window
 * old no longer counts.
 */
#include "base/sliding_window_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovaru {
namespace {

using std::chrono::seconds;

// Three events within a minute, the events at the given seconds: whether the
// count is full right after each one.
std::vector<bool> full_after_each(const std::vector<int>& at_seconds) {
    SlidingWindowCounter::Clock::time_point now{};
    // The clock lambda holds a reference to `now`, so changing that variable moves the counter's
    // time.
    SlidingWindowCounter counter(3, seconds(60), [&now] { return now; });
    std::vector<bool> out;
    for (int second : at_seconds) {
        // Set from zero on each round: the list holds points in time, not gaps.
        now = SlidingWindowCounter::Clock::time_point{} + seconds(second);
        counter.add();
        out.push_back(counter.full());
    }
    return out;
}

TEST(SlidingWindowCounter, FullWhileTheLimitFallsWithinTheWindow) {
    struct Case {
        const char* name;
        std::vector<int> at_seconds;
        std::vector<bool> expected;
    };
    // At 0, 30 and 59 all three events are younger than 60 seconds. With the last at 60, the first
    // is exactly 60 old and drops out, leaving two.
    const Case cases[] = {
        {"one_event", {0}, {false}},
        {"three_at_once", {0, 0, 0}, {false, false, true}},
        {"third_just_inside_the_window", {0, 30, 59}, {false, false, true}},
        {"third_just_outside_the_window", {0, 30, 60}, {false, false, false}},
        {"spread_out_events_never_fill_it", {0, 40, 80, 120, 160}, {false, false, false, false, false}},
        {"stays_full_while_the_events_are_recent", {0, 1, 2, 10}, {false, false, true, true}},
        {"empties_once_they_age_out", {0, 1, 2, 70}, {false, false, true, false}},
        {"a_long_run_stays_full", {0, 1, 2, 3, 4, 5}, {false, false, true, true, true, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(full_after_each(c.at_seconds), c.expected) << c.name;
}

TEST(SlidingWindowCounter, EmptiesWithTimeAloneWithoutFurtherEvents) {
    SlidingWindowCounter::Clock::time_point now{};
    SlidingWindowCounter counter(2, seconds(5), [&now] { return now; });
    counter.add();
    counter.add();
    EXPECT_TRUE(counter.full());
    // Both events are 4 seconds old here and still count; one second later they reach the window's
    // 5.
    now += seconds(4);
    EXPECT_TRUE(counter.full());
    now += seconds(1);
    EXPECT_FALSE(counter.full());
}

}  // namespace
}  // namespace tovaru
