/*
 * Replays window histories against one ChosenWindowSize per case and checks the size it would
 * remember after each report. The object carries state from step to step: the saved size, then
 * what it made of earlier observations. A size the content's minimum forced must not replace the
 * user's choice, even after that minimum has dropped again.
 */
#include "shell/window/chosen_window_size.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovaru::shell {
namespace {

// Each case is a run of the window: the size saved last time, then what the
// window reports step by step, and the size to remember after each step.
TEST(ChosenWindowSize, OnlyTheUsersResizingIsRemembered) {
    struct Step {
        WindowSize observed, minimum, remembered;
    };
    struct Case {
        const char* what;
        // With nullopt there is no choice to protect, so even a width equal to its minimum is
        // remembered.
        std::optional<WindowSize> saved;
        std::vector<Step> steps;
    };
    // Width and height are judged apart: in the last case 1500 stays forced while 720 is new,
    // giving 800 by 720. Equalling the minimum is not enough to count as forced: 320 at a minimum
    // of 320 is remembered, as it is narrower than the saved 800.
    const Case cases[] = {
        {"the user's resize", WindowSize{800, 600}, {{{900, 700}, {320, 240}, {900, 700}}}},
        {"wider only by the content's minimum", WindowSize{800, 600}, {{{1500, 600}, {1500, 240}, {800, 600}}}},
        {"taller only by the content's minimum", WindowSize{800, 600}, {{{800, 900}, {320, 900}, {800, 600}}}},
        {"the user shrinking to the minimum", WindowSize{800, 600}, {{{320, 600}, {320, 240}, {320, 600}}}},
        {"no earlier choice: whatever it is", std::nullopt, {{{1500, 600}, {1500, 240}, {1500, 600}}}},
        {"wider than the minimum: the user's", WindowSize{800, 600}, {{{1600, 600}, {1500, 240}, {1600, 600}}}},
        {"the content goes, the forced width stays: still not the user's",
         WindowSize{800, 600},
         {{{1500, 600}, {1500, 240}, {800, 600}}, {{1500, 600}, {320, 240}, {800, 600}}}},
        {"forced, then the user resizes: the user's",
         WindowSize{800, 600},
         {{{1500, 600}, {1500, 240}, {800, 600}},
          {{1500, 600}, {320, 240}, {800, 600}},
          {{1200, 650}, {320, 240}, {1200, 650}}}},
        {"forced twice, wider each time: still the user's first",
         WindowSize{800, 600},
         {{{1500, 600}, {1500, 240}, {800, 600}}, {{1700, 600}, {1700, 240}, {800, 600}},
          {{1700, 600}, {320, 240}, {800, 600}}}},
        {"the height resized while the width stays forced",
         WindowSize{800, 600},
         {{{1500, 600}, {1500, 240}, {800, 600}}, {{1500, 720}, {320, 240}, {800, 720}}}},
    };
    for (const Case& c : cases) {
        // Built once per case, not per step, since later steps depend on earlier ones.
        ChosenWindowSize size(c.saved);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            EXPECT_EQ(size.observe(step.observed, step.minimum), step.remembered) << c.what << ", step " << i + 1;
        }
    }
}

}  // namespace
}  // namespace tovaru::shell
