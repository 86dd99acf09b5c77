#include "shell/desktop_integration/gtk/session_bus.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "shell/glib/main_thread.h"
#include "support/gtk/private_session_bus.h"
#include "support/gtk/spin_main_loop.h"

namespace tovaru::testing {
namespace {

// While no main loop runs (before it starts, or after it has ended), GLib
// would let any thread take the main context and run the work right there;
// the bus state and GIO's objects would then be touched by two threads.
TEST(SessionBus, WorkFromAnotherThreadWaitsForTheMainThreadEvenWhileNoLoopRuns) {
    private_session_bus_address();
    shell::gtk::mark_main_thread();
    bool connected = false;
    shell::gtk::with_session_bus([&](GDBusConnection* bus) { connected = bus != nullptr; });
    ASSERT_TRUE(spin_until([&] { return connected; }));

    std::optional<std::thread::id> ran_on;
    std::thread worker([&] {
        shell::gtk::with_session_bus([&](GDBusConnection*) { ran_on = std::this_thread::get_id(); });
    });
    const std::thread::id worker_id = worker.get_id();
    worker.join();
    EXPECT_FALSE(ran_on.has_value()) << "ran on the calling thread: "
                                     << (ran_on == worker_id ? "the worker" : "another");

    ASSERT_TRUE(spin_until([&] { return ran_on.has_value(); }));
    EXPECT_EQ(*ran_on, std::this_thread::get_id());
}

}  // namespace
}  // namespace tovaru::testing
