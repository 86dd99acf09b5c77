#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tovaru::shell {

// How a trial run of bubblewrap, made as the engine will run it, went.
struct BubblewrapTrial {
    enum class Outcome {
        worked,
        refused,          // it ran and failed; `complaint` is its first line of standard error
        could_not_start,  // it did not run at all; `complaint` says why
    };
    Outcome outcome = Outcome::worked;
    std::string complaint;
};

// What the check asks of the machine. Each is a probe of its own so that the
// decision can be tested without the machine's state.
struct SandboxProbes {
    std::function<std::optional<std::string>(const char* name)> variable;
    std::function<bool(const char* path)> is_executable;
    // Why the web processes could not reach the display from inside, if so.
    std::function<std::optional<std::string>()> display_obstacle;
    std::function<BubblewrapTrial()> try_bubblewrap;
};

// Where the engine has these built in: it does not look them up on PATH.
inline constexpr const char* kBubblewrapPath = "/usr/bin/bwrap";
inline constexpr const char* kDBusProxyPath = "/usr/bin/xdg-dbus-proxy";

// Why the engine's sandbox cannot start here, or nothing when it can. The
// engine does not check: where bubblewrap fails it aborts the whole app at
// its first page. Cheap probes come first (the two programs at the paths the
// engine is built with, a display the web process can reach: ":<n>" with
// its socket, "<host>:<n>" over TCP, on Wayland $XDG_RUNTIME_DIR/
// $WAYLAND_DISPLAY for a socket named in the runtime folder); bubblewrap
// runs only if they pass, as the engine runs it: every namespace it uses and
// a system-call filter handed over on a descriptor (one that allows
// everything). Where the kernel refuses new filters, as some containers' own
// filters do, namespaces alone work and the engine would then abort with
// "bwrap: prctl(PR_SET_SECCOMP): Operation not permitted", so the filter is
// part of the trial. The trial costs what a namespaces-only one did (30
// interleaved runs at load 12: median 96 ms against 95 ms, each a bwrap
// start).
std::optional<std::string> sandbox_obstacle(const SandboxProbes& probes);

// For an X11 display named `display` (DISPLAY, null when unset): why the
// sandboxed web processes could not reach it, or nothing when they can.
// ":N" (and ":N.S") is reached through the socket /tmp/.X11-unix/XN, which
// the engine binds in (their network is their own, so the abstract socket
// is out of reach); `socket_exists` is asked about that path. A display on
// a host ("localhost:10.0", as ssh -X sets it) makes the engine share the
// network with the web processes, so it is reached over TCP. "unix:N" and
// a path are neither bound nor reachable.
std::optional<std::string> x11_display_obstacle(const char* display,
                                                const std::function<bool(const std::string&)>& socket_exists);

}  // namespace tovaru::shell
