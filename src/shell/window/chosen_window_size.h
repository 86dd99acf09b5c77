#pragma once

#include <optional>

#include "shell/window/window_state_file.h"

namespace tovaru::shell {

// The size the user gave a window, told apart from sizes its content forced
// on it. GTK grows a window without asking when its content's minimum grows
// past the window (a long message, a wide bar), and does not shrink it again
// when that content goes: the window then keeps the forced extent with a
// small minimum, which on its own looks like a size the user chose. So a
// side forced out is remembered as such, and stays not the user's until the
// window's extent on that side changes again.
class ChosenWindowSize {
public:
    // Starts from the size saved last time (nullopt: none).
    explicit ChosenWindowSize(std::optional<WindowSize> saved = std::nullopt) : m_chosen(saved) {}

    // Takes in the window's current size and its content's minimum size;
    // returns the size to remember.
    std::optional<WindowSize> observe(WindowSize observed, WindowSize minimum);

    std::optional<WindowSize> chosen() const { return m_chosen; }

private:
    struct Side {
        // The extent the content forced on this side, while the window still
        // has it.
        std::optional<int> forced;
    };
    static int chosen_side(Side& side, int observed, int minimum, std::optional<int> last);

    std::optional<WindowSize> m_chosen;
    Side m_width, m_height;
};

}  // namespace tovaru::shell
