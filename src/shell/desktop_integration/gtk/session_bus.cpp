#include "shell/desktop_integration/gtk/session_bus.h"

#include <vector>

#include "shell/glib/gobject_ptr.h"
#include "shell/glib/main_thread.h"

namespace tovaru::shell::gtk {

namespace {

using BusWork = std::function<void(GDBusConnection*)>;

// Touched only on the main thread.
struct BusState {
    GObjectPtr<GDBusConnection> bus;
    bool connecting = false;
    std::vector<BusWork> waiting;
};

BusState& bus_state() {
    static BusState state;
    return state;
}

void on_bus_ready(GObject*, GAsyncResult* result, gpointer) {
    BusState& state = bus_state();
    state.connecting = false;
    // Without a session bus the error is the answer: the work runs with
    // nullptr so that it can fall back.
    state.bus = adopt(g_bus_get_finish(result, nullptr));
    std::vector<BusWork> waiting;
    waiting.swap(state.waiting);
    for (auto& work : waiting) {
        try {
            work(state.bus.get());
        } catch (...) {
            // Nothing may unwind into GLib's dispatcher; the bus's users treat
            // every failure as best effort anyway.
        }
    }
}

}  // namespace

void with_session_bus(std::function<void(GDBusConnection*)> work) {
    run_on_main_thread([work = std::move(work)]() mutable {
        BusState& state = bus_state();
        // The connection is GIO's shared one, which ends the whole process
        // when the bus goes away (exit-on-close), as a desktop application is
        // expected to when its session ends. So a connection held here is
        // never a closed one, and there is no reconnecting to do.
        if (state.bus) {
            work(state.bus.get());
            return;
        }
        state.waiting.push_back(std::move(work));
        if (!state.connecting) {
            state.connecting = true;
            g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus_ready, nullptr);
        }
    });
}

}  // namespace tovaru::shell::gtk
