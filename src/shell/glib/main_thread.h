#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace tovaru::shell::gtk {

// The one way the shell hands work to the thread that runs the GTK main loop.
// Windows, the tray and the desktop integration all do their GTK and GIO work
// there, so their state needs no lock and asynchronous replies arrive where
// the main loop dispatches them.

// The thread that runs the GTK main loop. Recorded once, when the shell is
// built, before any other thread can ask.
void mark_main_thread();
bool on_main_thread();

// Queues a task for the main loop; tasks run in the order they were posted.
// A task that throws is reported on stderr, here and below: nothing may
// unwind into GLib's dispatcher or into the caller's signal handler.
void post_to_main_thread(std::function<void()> task);

// Runs a task on the main thread: inline when already there, else posted.
// Another thread never runs it itself, not even while no loop is running
// (before the loop starts or after it has ended): the task then waits in the
// queue, which is what keeps GTK and GIO objects on one thread.
void run_on_main_thread(std::function<void()> task);

// Runs a query on the main thread and returns its answer: inline when already
// there (posting and waiting from the main thread would deadlock), else
// posted and awaited.
template <typename T>
std::optional<T> ask_main_thread(std::function<std::optional<T>()> query) {
    if (on_main_thread()) return query();
    // The promise is shared with the posted task so that it stays valid
    // however the two sides are scheduled.
    auto answer = std::make_shared<std::promise<std::optional<T>>>();
    auto future = answer->get_future();
    post_to_main_thread([answer, query = std::move(query)] {
        try {
            answer->set_value(query());
        } catch (...) {
            answer->set_value(std::nullopt);
        }
    });
    return future.get();
}

}  // namespace tovaru::shell::gtk
