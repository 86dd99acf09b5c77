/*
 * Runs a table through chosen_window_size, which decides what size counts as the user's choice
 * when the content's minimum may have forced the window larger.
 */
#include "shell/window/chosen_window_size.h"

#include <gtest/gtest.h>

namespace tovaru::shell {
namespace {

// Each side is judged alone: a width of 1500 equal to the minimum and above the last 800 gives
// 800, while 320 equal to the minimum but below 800 is the user's own shrinking and is kept.
TEST(ChosenWindowSize, ASidePushedOutToTheContentsMinimumKeepsTheUsersValue) {
    struct Case {
        const char* what;
        WindowSize observed, minimum;
        std::optional<WindowSize> last;
        WindowSize expected;
    };
    const Case cases[] = {
        {"the user's resize", {900, 700}, {320, 240}, WindowSize{800, 600}, {900, 700}},
        {"wider only by the content's minimum", {1500, 600}, {1500, 240}, WindowSize{800, 600}, {800, 600}},
        {"taller only by the content's minimum", {800, 900}, {320, 900}, WindowSize{800, 600}, {800, 600}},
        {"the user shrinking to the minimum", {320, 600}, {320, 240}, WindowSize{800, 600}, {320, 600}},
        {"no earlier choice: whatever it is", {1500, 600}, {1500, 240}, std::nullopt, {1500, 600}},
        {"wider than the minimum: the user's", {1600, 600}, {1500, 240}, WindowSize{800, 600}, {1600, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chosen_window_size(c.observed, c.minimum, c.last), c.expected) << c.what;
}

}  // namespace
}  // namespace tovaru::shell
