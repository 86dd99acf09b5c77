#pragma once

// The processes a test's program starts: the engine's web and network
// processes go on writing into the test's folders (mesa's shader cache, the
// engine's storage) for a moment after the process that started them has
// ended, so a folder removed before they are gone is made again and left
// behind in the temporary folder.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

namespace tovaru::testing {

// Makes this process the one that its descendants' orphans are handed to:
// an application run in a death test's child leaves its engine processes
// to this process when it ends, for end_child_processes() to stop.
inline void adopt_orphaned_descendants() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

// Stops every child of this process and waits until each is gone; the
// children of those that were adopted are stopped in the next round.
inline void end_child_processes() {
    for (int round = 0; round < 50; ++round) {
        std::vector<pid_t> children;
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
            std::ifstream list(task.path() / "children");
            for (pid_t pid; list >> pid;) children.push_back(pid);
        }
        if (children.empty()) return;
        for (pid_t pid : children) kill(pid, SIGKILL);
        // ECHILD: another waiter of this process (GLib's) took it first.
        for (pid_t pid : children) waitpid(pid, nullptr, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Removes a test's folder once nothing of the test writes there any more.
inline void remove_when_children_are_gone(const std::filesystem::path& folder) {
    end_child_processes();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace tovaru::testing
