#include "shell/window/chosen_window_size.h"

namespace tovaru::shell {

int ChosenWindowSize::chosen_side(Side& side, int observed, int minimum, std::optional<int> last) {
    // Pushed past the user's extent, to no more than what the content needs.
    if (last && observed > *last && observed <= minimum) side.forced = observed;
    // Still at the forced extent: the content may have gone since, but the
    // window has not been resized on this side, so the user chose nothing.
    if (side.forced && observed == *side.forced && last) return *last;
    side.forced.reset();
    return observed;
}

std::optional<WindowSize> ChosenWindowSize::observe(WindowSize observed, WindowSize minimum) {
    std::optional<int> last_width, last_height;
    if (m_chosen) {
        last_width = m_chosen->width;
        last_height = m_chosen->height;
    }
    m_chosen = WindowSize{chosen_side(m_width, observed.width, minimum.width, last_width),
                          chosen_side(m_height, observed.height, minimum.height, last_height)};
    return m_chosen;
}

}  // namespace tovaru::shell
