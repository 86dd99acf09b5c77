#include "shell/window/window_state_file.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "shell/window/zoom_steps.h"

namespace tovaru::shell {

namespace {

using nlohmann::json;

// A handful of windows take a few hundred bytes; a file far larger than
// that was not written by us and is not worth reading.
constexpr std::size_t kMaxFileSize = 256 * 1024;

// How much of the window's top edge must be on a monitor: enough to grab.
constexpr int kGripWidth = 48;
constexpr int kGripHeight = 16;
constexpr int kTitleStripHeight = 48;

std::optional<int> integer_in(const json& object, const char* key, int low, int high) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    // Unsigned and signed JSON integers both compare correctly as int64 once
    // an unsigned value is known to fit.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(high))
        return std::nullopt;
    const auto value = it->get<std::int64_t>();
    if (value < low || value > high) return std::nullopt;
    return static_cast<int>(value);
}

void read_flag(const json& object, const char* key, bool& flag) {
    auto it = object.find(key);
    if (it != object.end() && it->is_boolean()) flag = it->get<bool>();
}

WindowState parse_one(const json& object) {
    WindowState state;
    auto width = integer_in(object, "width", 1, kMaxWindowExtent);
    auto height = integer_in(object, "height", 1, kMaxWindowExtent);
    if (width && height) state.size = WindowSize{*width, *height};
    auto x = integer_in(object, "x", kMinWindowCoordinate, kMaxWindowExtent);
    auto y = integer_in(object, "y", kMinWindowCoordinate, kMaxWindowExtent);
    if (x && y) state.position = WindowPosition{*x, *y};
    read_flag(object, "maximized", state.maximized);
    read_flag(object, "visible", state.visible);
    read_flag(object, "decorated", state.decorated);
    read_flag(object, "fullscreen", state.fullscreen);
    // A zoom that is not a number within the window's range is not one we
    // wrote: the page shows at 100 %.
    auto zoom = object.find("zoom");
    if (zoom != object.end() && zoom->is_number() && is_usable_zoom(zoom->get<double>()))
        state.zoom = zoom->get<double>();
    return state;
}

int overlap(int start_a, int length_a, int start_b, int length_b) {
    const long long end = std::min<long long>(static_cast<long long>(start_a) + length_a,
                                              static_cast<long long>(start_b) + length_b);
    const long long start = std::max(start_a, start_b);
    return end > start ? static_cast<int>(end - start) : 0;
}

std::string folder_of(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

// Older builds read the keys they know and pass over the others, so "zoom"
// can sit beside them without making the file unreadable to them.
std::string serialise_window_states(const WindowStates& states) {
    json windows = json::object();
    for (const auto& [label, state] : states) {
        json entry = {{"maximized", state.maximized},
                      {"visible", state.visible},
                      {"decorated", state.decorated},
                      {"fullscreen", state.fullscreen},
                      {"zoom", state.zoom}};
        if (state.size) {
            entry["width"] = state.size->width;
            entry["height"] = state.size->height;
        }
        if (state.position) {
            entry["x"] = state.position->x;
            entry["y"] = state.position->y;
        }
        windows[label] = std::move(entry);
    }
    // Labels are ours, but a label that is not valid UTF-8 must not turn
    // saving into an exception: replace such bytes.
    return json{{"windows", std::move(windows)}}.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

WindowStates parse_window_states(std::string_view text) {
    WindowStates states;
    const json document = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return states;
    auto windows = document.find("windows");
    if (windows == document.end() || !windows->is_object()) return states;
    for (const auto& [label, entry] : windows->items()) {
        if (entry.is_object()) states[label] = parse_one(entry);
    }
    return states;
}

bool position_is_on_monitors(WindowPosition position, WindowSize size,
                             const std::vector<MonitorArea>& monitors) {
    const int strip_height = std::min(size.height, kTitleStripHeight);
    const int need_width = std::min(size.width, kGripWidth);
    const int need_height = std::min(strip_height, kGripHeight);
    if (need_width <= 0 || need_height <= 0) return false;
    return std::any_of(monitors.begin(), monitors.end(), [&](const MonitorArea& monitor) {
        return overlap(position.x, size.width, monitor.x, monitor.width) >= need_width &&
               overlap(position.y, strip_height, monitor.y, monitor.height) >= need_height;
    });
}

std::string window_state_path(const std::string& config_dir, const std::string& identifier) {
    return config_dir + "/" + identifier + "/window-state.json";
}

WindowStates read_window_state_file(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file) return {};
    std::string text(kMaxFileSize + 1, '\0');
    const std::size_t got = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    if (got > kMaxFileSize) return {};
    text.resize(got);
    return parse_window_states(text);
}

bool write_window_state_file(const std::string& path, const WindowStates& states) {
    const std::string folder = folder_of(path);
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return false;

    std::string temp_path = path + ".XXXXXX";
    int fd = mkostemp(temp_path.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = write_all(fd, serialise_window_states(states)) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temp_path.c_str(), path.c_str()) != 0) {
        unlink(temp_path.c_str());
        return false;
    }
    // Make the rename itself durable, so the new name survives a power cut.
    int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        fsync(folder_fd);
        close(folder_fd);
    }
    return true;
}

}  // namespace tovaru::shell
