/*
 * Checks zoom_in and zoom_out, which move a page zoom to the next level up or down, and
 * is_usable_zoom, which accepts finite values within the bounds. The steps take any double,
 * including levels between steps, beyond the bounds or not finite.
 */
#include "shell/window/zoom_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tovaru::shell {
namespace {

TEST(ZoomSteps, StepsUpAndDownThroughTheUsualLevels) {
    EXPECT_DOUBLE_EQ(zoom_in(1.0), 1.1);
    EXPECT_DOUBLE_EQ(zoom_in(1.1), 1.25);
    EXPECT_DOUBLE_EQ(zoom_out(1.0), 0.9);
    EXPECT_DOUBLE_EQ(zoom_out(zoom_in(1.0)), 1.0);
}

TEST(ZoomSteps, ALevelBetweenStepsGoesToTheNeighbouringStep) {
    // 1.03 lies between 1.0 and 1.1, so each direction goes to the nearer edge on its side without
    // skipping a level.
    EXPECT_DOUBLE_EQ(zoom_in(1.03), 1.1);
    EXPECT_DOUBLE_EQ(zoom_out(1.03), 1.0);
    // What the engine reports back may be off by rounding; that is the same level.
    EXPECT_DOUBLE_EQ(zoom_in(1.0999999), 1.25);
    // Without the tolerance this would land on 1.1 and the user would see no change.
    EXPECT_DOUBLE_EQ(zoom_out(1.1000001), 1.0);
}

TEST(ZoomSteps, StaysWithinTheBounds) {
    EXPECT_DOUBLE_EQ(zoom_in(kMaxZoom), kMaxZoom);
    EXPECT_DOUBLE_EQ(zoom_in(50.0), kMaxZoom);
    EXPECT_DOUBLE_EQ(zoom_out(kMinZoom), kMinZoom);
    EXPECT_DOUBLE_EQ(zoom_out(0.01), kMinZoom);
    EXPECT_DOUBLE_EQ(zoom_out(-2.0), kMinZoom);
    // Coming from beyond the bounds, one step lands inside them.
    EXPECT_DOUBLE_EQ(zoom_out(50.0), kMaxZoom);
    EXPECT_DOUBLE_EQ(zoom_in(0.01), kMinZoom);
}

TEST(ZoomSteps, ANonNumberStartsOverAtTheDefault) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_DOUBLE_EQ(zoom_in(nan), kDefaultZoom);
    // Infinity resets to the default, unlike the large but finite 50.0, which goes to kMaxZoom.
    EXPECT_DOUBLE_EQ(zoom_out(inf), kDefaultZoom);
    EXPECT_FALSE(is_usable_zoom(nan));
    EXPECT_FALSE(is_usable_zoom(inf));
    EXPECT_FALSE(is_usable_zoom(0.0));
    EXPECT_FALSE(is_usable_zoom(kMaxZoom + 0.01));
    EXPECT_TRUE(is_usable_zoom(kMinZoom));
    EXPECT_TRUE(is_usable_zoom(1.37));
}

}  // namespace
}  // namespace tovaru::shell
