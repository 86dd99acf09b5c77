/*
 * Checks when the web engine's sandbox is judged unusable and which reason is given, without
 * touching the real machine. Machine holds made-up facts and hands them to sandbox_obstacle as
 * probes, counting how often bubblewrap is tried; a table then changes one fact per case. A second
 * table feeds DISPLAY values to x11_display_obstacle, with a function standing in for the socket
 * lookup. Both return nullopt where nothing is in the way, else the message to compare.
 */
#include "shell/web/sandbox_check.h"

#include <gtest/gtest.h>

#include <set>

namespace tovaru::shell {
namespace {

// A machine where everything the sandbox needs is present, changed per case.
struct Machine {
    // Unset and empty differ here: an empty value still counts as set, and "0" is the one value in
    // these tests that leaves the sandbox on.
    std::optional<std::string> switch_value;
    std::set<std::string> missing;
    std::optional<std::string> display;
    // Left default-constructed it must stand for a trial that succeeded, since the cases that
    // expect no obstacle don't set it.
    BubblewrapTrial trial;
    int trials = 0;

    // The probes capture this, so the machine must outlive them and stay where it is; they read
    // its fields when called, so facts changed later still count.
    SandboxProbes probes() {
        return {
            .variable = [this](const char*) { return switch_value; },
            .is_executable = [this](const char* path) { return !missing.count(path); },
            .display_obstacle = [this] { return display; },
            .try_bubblewrap =
                [this] {
                    ++trials;
                    return trial;
                },
        };
    }
};

TEST(SandboxObstacle, NoneWhereBubblewrapRunsAsTheEngineWill) {
    Machine machine;
    EXPECT_EQ(sandbox_obstacle(machine.probes()), std::nullopt);
    EXPECT_EQ(machine.trials, 1);
}

// Where the kernel refuses new system-call filters the namespaces still
// work; the engine would abort at its first page, so the trial must fail.
TEST(SandboxObstacle, RefusedFilterMeansNoSandbox) {
    Machine machine;
    machine.trial = {BubblewrapTrial::Outcome::refused,
                     "bwrap: prctl(PR_SET_SECCOMP): Operation not permitted"};
    EXPECT_EQ(
        sandbox_obstacle(machine.probes()),
        "bubblewrap cannot make its sandbox here: bwrap: prctl(PR_SET_SECCOMP): Operation not permitted");
}

struct ObstacleCase {
    const char* name;
    // A captureless lambda converts to this pointer, so a row can carry its own change to the
    // machine.
    void (*arrange)(Machine&);
    const char* expected;
    bool bubblewrap_tried;
};

const ObstacleCase kObstacleCases[] = {
    {"engine_switch_set", [](Machine& m) { m.switch_value = "1"; },
     "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS is set", false},
    {"engine_switch_empty_still_counts", [](Machine& m) { m.switch_value = ""; },
     "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS is set", false},
    {"no_bubblewrap", [](Machine& m) { m.missing.insert("/usr/bin/bwrap"); }, "/usr/bin/bwrap is missing",
     false},
    {"no_dbus_proxy", [](Machine& m) { m.missing.insert("/usr/bin/xdg-dbus-proxy"); },
     "/usr/bin/xdg-dbus-proxy is missing", false},
    {"display_out_of_reach", [](Machine& m) { m.display = "the X server has no socket /tmp/.X11-unix/X3"; },
     "the X server has no socket /tmp/.X11-unix/X3", false},
    {"no_namespaces",
     [](Machine& m) {
         m.trial = {BubblewrapTrial::Outcome::refused, "bwrap: No permissions to create new namespace"};
     },
     "bubblewrap cannot make its sandbox here: bwrap: No permissions to create new namespace", true},
    {"refused_without_a_word",
     [](Machine& m) {
         // With no output to quote, the message ends without a colon.
         m.trial = {BubblewrapTrial::Outcome::refused, ""};
     },
     "bubblewrap cannot make its sandbox here", true},
    {"bubblewrap_does_not_start",
     [](Machine& m) {
         // A program that never started gets a different message from one that ran and was
         // refused.
         m.trial = {BubblewrapTrial::Outcome::could_not_start, "Permission denied"};
     },
     "/usr/bin/bwrap cannot run: Permission denied", true},
};

class SandboxObstacleCase : public testing::TestWithParam<ObstacleCase> {};

TEST_P(SandboxObstacleCase, SaysWhy) {
    Machine machine;
    GetParam().arrange(machine);
    EXPECT_EQ(sandbox_obstacle(machine.probes()), std::optional<std::string>(GetParam().expected));
    // Obstacles found by the other probes must end the check before bubblewrap is run; otherwise
    // it's run exactly once.
    EXPECT_EQ(machine.trials, GetParam().bubblewrap_tried ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Machines, SandboxObstacleCase, testing::ValuesIn(kObstacleCases),
                         [](const auto& info) { return info.param.name; });

TEST(SandboxObstacle, EngineSwitchAtZeroKeepsTheSandbox) {
    Machine machine;
    machine.switch_value = "0";
    EXPECT_EQ(sandbox_obstacle(machine.probes()), std::nullopt);
}

struct DisplayCase {
    const char* name;
    const char* display;
    const char* expected;  // nullptr: reachable
};

// The only socket that exists on this test machine is X0's.
const DisplayCase kDisplayCases[] = {
    {"local", ":0", nullptr},
    {"local_with_screen", ":0.1", nullptr},
    {"local_without_socket", ":1", "the X server has no socket /tmp/.X11-unix/X1"},
    {"ssh_forwarding", "localhost:10.0", nullptr},
    {"remote_host", "build.example:0", nullptr},
    {"loopback_address", "127.0.0.1:10", nullptr},
    {"unix_prefix", "unix:0", "the X display is not one the sandbox can reach (DISPLAY=unix:0)"},
    {"socket_path", "/tmp/launch-x/org.x:0",
     "the X display is not one the sandbox can reach (DISPLAY=/tmp/launch-x/org.x:0)"},
    {"unset", nullptr, "the X display is not one the sandbox can reach (DISPLAY=)"},
    {"empty", "", "the X display is not one the sandbox can reach (DISPLAY=)"},
    {"no_number", "localhost:", "the X display is not one the sandbox can reach (DISPLAY=localhost:)"},
    {"letters_for_number", ":x", "the X display is not one the sandbox can reach (DISPLAY=:x)"},
    {"empty_screen", ":0.", "the X display is not one the sandbox can reach (DISPLAY=:0.)"},
};

class X11DisplayCase : public testing::TestWithParam<DisplayCase> {};

TEST_P(X11DisplayCase, ReachableFromTheSandbox) {
    // Displays without a host depend on this answer: :0.1 drops its screen and finds X0, :1 finds
    // nothing, while localhost:10.0 is accepted though no X10 socket exists.
    const auto obstacle = x11_display_obstacle(
        GetParam().display, [](const std::string& socket) { return socket == "/tmp/.X11-unix/X0"; });
    // The null test comes first because a std::string can't be made from a null pointer.
    if (GetParam().expected)
        EXPECT_EQ(obstacle, std::optional<std::string>(GetParam().expected));
    else
        EXPECT_EQ(obstacle, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Displays, X11DisplayCase, testing::ValuesIn(kDisplayCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tovaru::shell
