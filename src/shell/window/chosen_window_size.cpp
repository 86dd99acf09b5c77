/*
 * Picks the size to remember by judging width and height separately, so one side can keep its old
 * value while the other takes the new.
 */
#include "shell/window/chosen_window_size.h"

namespace tovaru::shell {

namespace {

int chosen_side(int observed, int minimum, std::optional<int> last) {
    // With 800 last chosen and a minimum of 900, an observed 900 gives 800, but 950 is kept.
    const bool forced_by_content = last && observed > *last && observed <= minimum;
    return forced_by_content ? *last : observed;
}

}  // namespace

WindowSize chosen_window_size(WindowSize observed, WindowSize minimum,
                              std::optional<WindowSize> last_chosen) {
    std::optional<int> last_width, last_height;
    if (last_chosen) {
        last_width = last_chosen->width;
        last_height = last_chosen->height;
    }
    return WindowSize{chosen_side(observed.width, minimum.width, last_width),
                      chosen_side(observed.height, minimum.height, last_height)};
}

}  // namespace tovaru::shell
