/*
 * Decides from facts handed in by the caller whether the engine's sandbox can start, and words the
 * reason when it cannot. One function judges an X display by its name and a socket lookup; the
 * other asks the probes in turn and returns the first obstacle, so later probes are not run once
 * one has failed. In both, nullopt means that no obstacle was found.
 */
#include "shell/web/sandbox_check.h"

#include <string_view>

namespace tovaru::shell {

namespace {

bool is_display_number(std::string_view text) {
    // ":N" or ":N.S", as Xlib reads it.
    const size_t digits = text.find_first_not_of("0123456789");
    // Empty text also gives npos, so it must be turned away before the next line takes npos to
    // mean all digits.
    if (digits == 0 || text.empty()) return false;
    if (digits == std::string_view::npos) return true;
    const std::string_view screen = text.substr(digits);
    // "0." fails for want of a screen number, while "0.1" passes.
    return screen.size() > 1 && screen[0] == '.' &&
           screen.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

}  // namespace

std::optional<std::string> x11_display_obstacle(
    const char* display, const std::function<bool(const std::string&)>& socket_exists) {
    const std::string_view name = display ? display : "";
    const std::string quoted = "DISPLAY=" + std::string(name);
    // The last colon splits the name, so a host may hold colons itself: "::1:0" is host "::1" and
    // display "0".
    const size_t colon = name.rfind(':');
    if (colon == std::string_view::npos || !is_display_number(name.substr(colon + 1)))
        return "the X display is not one the sandbox can reach (" + quoted + ")";
    const std::string_view host = name.substr(0, colon);
    if (host.empty()) {
        const std::string_view display_and_screen = name.substr(1);
        // Screens share their display's socket: ":1.2" gives "1.2", then "1", and so the path
        // ending in X1.
        const std::string_view number = display_and_screen.substr(0, display_and_screen.find('.'));
        const std::string socket = "/tmp/.X11-unix/X" + std::string(number);
        if (!socket_exists(socket)) return "the X server has no socket " + socket;
        return std::nullopt;
    }
    // A local socket by another name: the engine binds no socket in for it.
    if (host == "unix" || host.front() == '/')
        return "the X display is not one the sandbox can reach (" + quoted + ")";
    return std::nullopt;
}

std::optional<std::string> sandbox_obstacle(const SandboxProbes& probes) {
    // The engine's own switch for debugging: it then ignores our request, so
    // the user's setting is what we report.
    const auto disabled = probes.variable("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS");
    // Unset and "0" let the check go on; any other value, an empty one included, is reported.
    if (disabled && *disabled != "0") return "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS is set";
    if (!probes.is_executable(kBubblewrapPath)) return std::string(kBubblewrapPath) + " is missing";
    if (!probes.is_executable(kDBusProxyPath)) return std::string(kDBusProxyPath) + " is missing";
    if (auto obstacle = probes.display_obstacle()) return obstacle;

    const BubblewrapTrial trial = probes.try_bubblewrap();
    switch (trial.outcome) {
        case BubblewrapTrial::Outcome::worked:
            return std::nullopt;
        case BubblewrapTrial::Outcome::could_not_start:
            return std::string(kBubblewrapPath) + " cannot run: " + trial.complaint;
        case BubblewrapTrial::Outcome::refused:
            break;
    }
    return "bubblewrap cannot make its sandbox here" +
           (trial.complaint.empty() ? std::string() : ": " + trial.complaint);
}

}  // namespace tovaru::shell
