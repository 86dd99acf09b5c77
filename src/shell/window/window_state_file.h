#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovaru::shell {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

struct WindowPosition {
    int x = 0;
    int y = 0;
    bool operator==(const WindowPosition&) const = default;
};

// What we keep of one window between runs. A missing size or position means
// "leave the window's own".
struct WindowState {
    std::optional<WindowSize> size;  // of the window when neither maximised nor full screen
    std::optional<WindowPosition> position;
    bool maximized = false;
    bool visible = true;
    bool decorated = true;
    bool fullscreen = false;
    // The page zoom factor. Files written before it was kept have none,
    // which reads as 100 %.
    double zoom = 1.0;
    bool operator==(const WindowState&) const = default;
};

// By window label.
using WindowStates = std::map<std::string, WindowState>;

struct MonitorArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// X11 coordinates and sizes are 16-bit; anything beyond is not a window.
inline constexpr int kMaxWindowExtent = 32767;
inline constexpr int kMinWindowCoordinate = -32768;

std::string serialise_window_states(const WindowStates& states);

// The states in a file's text. Never fails: text that is not our JSON gives
// no states, and a value of the wrong type or out of range is left out (a
// size or position is kept only when both its numbers are sound).
WindowStates parse_window_states(std::string_view text);

// Whether a window placed at `position` would show enough of its top edge
// (where the title bar is) on one of the monitors for the user to grab it.
// A position saved on a monitor that is gone is not restored.
bool position_is_on_monitors(WindowPosition position, WindowSize size,
                             const std::vector<MonitorArea>& monitors);

// "<config_dir>/<identifier>/window-state.json"
std::string window_state_path(const std::string& config_dir, const std::string& identifier);

// The saved states, or none when the file is missing, unreadable, too large
// or corrupt.
WindowStates read_window_state_file(const std::string& path);

// Replaces the file in one step (temporary file in the same folder, flushed
// to disk, then renamed over the old one), so a crash or a full disk leaves
// the old file or the new one, never a torn one. Creates the folder (0700).
bool write_window_state_file(const std::string& path, const WindowStates& states);

}  // namespace tovaru::shell
