#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace tovaru::shell::gtk {

// A timer of the main loop, owned by the object it works for: it runs its
// callback once after a delay, or every interval until cancelled, and never
// after it has been cancelled, restarted or destroyed. As a member of its
// owner it goes with the owner, so the callback may use the owner freely.
// Starting a running timer starts it afresh. The callback may cancel or
// restart its own timer, and may even destroy it (the owner going from
// inside its own callback). Main thread only; neither copied nor moved, as
// the main loop holds on to it while it runs.
class Timer {
public:
    Timer() = default;
    ~Timer() { cancel(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Runs `callback` once, `delay` from now. A delay given in whole seconds
    // keeps to the second, as g_timeout_add_seconds does, so that timers
    // that need no finer time wake the system together.
    void start_once(std::chrono::milliseconds delay, std::function<void()> callback,
                    int priority = G_PRIORITY_DEFAULT);
    void start_once(std::chrono::seconds delay, std::function<void()> callback);
    // Runs `callback` every `interval` until the timer is cancelled.
    void start_repeating(std::chrono::milliseconds interval, std::function<void()> callback);
    void start_repeating(std::chrono::seconds interval, std::function<void()> callback);
    // Runs `callback` once, when the main loop has nothing more urgent to do.
    void start_when_idle(std::function<void()> callback);

    void cancel();
    bool is_running() const { return m_firing != nullptr; }

private:
    // What the main loop holds while the timer runs; it outlives the timer
    // when the timer goes from inside its own callback.
    struct Firing;
    enum class Repeat { once, repeating };

    template <typename Add>
    void start(Repeat repeat, std::function<void()> callback, Add add);
    static gboolean fire(gpointer data) noexcept;
    static void release(gpointer data);

    Firing* m_firing = nullptr;
    guint m_source = 0;
};

}  // namespace tovaru::shell::gtk
