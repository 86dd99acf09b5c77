// Feeds arbitrary bytes to the reader of the window-state file, which is
// ours but lives in the user's folder where anything may have written it.
// Besides not crashing: every state read is within the bounds the window
// can use, and what is read, written and read again is the same.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/window/window_state_file.h"
#include "shell/window/zoom_steps.h"

using namespace tovaru::shell;

namespace {

bool sound(const WindowState& state) {
    if (state.size && (state.size->width < 1 || state.size->width > kMaxWindowExtent ||
                       state.size->height < 1 || state.size->height > kMaxWindowExtent))
        return false;
    if (state.position && (state.position->x < kMinWindowCoordinate || state.position->x > kMaxWindowExtent ||
                           state.position->y < kMinWindowCoordinate || state.position->y > kMaxWindowExtent))
        return false;
    return is_usable_zoom(state.zoom);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const WindowStates states = parse_window_states(input);
    for (const auto& [label, state] : states)
        if (!sound(state)) std::abort();
    if (parse_window_states(serialise_window_states(states)) != states) std::abort();
    return 0;
}
