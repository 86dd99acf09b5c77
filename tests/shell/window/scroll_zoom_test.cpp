#include "shell/window/scroll_zoom.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tovaru::shell {
namespace {

// The steps each delta produces, one after another on the same accumulator.
std::vector<int> steps_for(const std::vector<double>& deltas) {
    ScrollZoom zoom;
    std::vector<int> steps;
    for (double delta : deltas) steps.push_back(zoom.add(delta));
    return steps;
}

int total(const std::vector<int>& steps) {
    int sum = 0;
    for (int step : steps) sum += step;
    return sum;
}

TEST(ScrollZoom, ANotchsWorthOfTouchpadMovementIsOneStep) {
    // What a touchpad reports for one notch: twelve small deltas.
    std::vector<double> notch(12, -1.0 / 12);
    auto steps = steps_for(notch);
    EXPECT_EQ(total(steps), -1);
    EXPECT_EQ(steps.back(), -1) << "the step comes once the notch is complete";

    std::vector<double> two_notches_down(24, 1.0 / 12);
    EXPECT_EQ(total(steps_for(two_notches_down)), 2);
    EXPECT_EQ(total(steps_for(std::vector<double>(5, -0.1))), 0);
}

TEST(ScrollZoom, WheelNotchesAndFlicksStepAtOnce) {
    EXPECT_EQ(steps_for({-1, -1, 1}), (std::vector<int>{-1, -1, 1}));
    EXPECT_EQ(steps_for({3}), (std::vector<int>{3}));
    // A runaway delta is bounded; the zoom range is smaller still.
    EXPECT_LE(steps_for({1e9}).front(), 12);
}

TEST(ScrollZoom, TurningBackOrStartingAgainDropsTheLeftover) {
    // Most of a notch up, then one notch's worth down: one step down, not a
    // step's worth spent paying back the way up.
    EXPECT_EQ(steps_for({-0.9, 0.5, 0.5}), (std::vector<int>{0, 0, 1}));

    ScrollZoom zoom;
    EXPECT_EQ(zoom.add(-0.9), 0);
    zoom.reset();
    EXPECT_EQ(zoom.add(-0.2), 0);
}

TEST(ScrollZoom, DeltasThatAreNotNumbersAreIgnored) {
    EXPECT_EQ(
        steps_for({std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0, -1}),
        (std::vector<int>{0, 0, 0, -1}));
}

}  // namespace
}  // namespace tovaru::shell
