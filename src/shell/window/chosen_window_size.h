#pragma once

#include <optional>

#include "shell/window/window_state_file.h"

namespace tovaru::shell {

// The size to remember for a window that now has `observed` size and
// `minimum` size (what its content needs at the least), when the user last
// chose `last_chosen` (nullopt: never). A side that grew only because the
// content's minimum grew past what the user chose (a long message, a wide
// bar) sits exactly at that minimum; that side keeps the user's value, so
// that the next run does not open wider than the user made it. Any other
// size, the user's own shrinking to the minimum included, is the user's.
WindowSize chosen_window_size(WindowSize observed, WindowSize minimum, std::optional<WindowSize> last_chosen);

}  // namespace tovaru::shell
