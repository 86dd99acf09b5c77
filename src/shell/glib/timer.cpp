#include "shell/glib/timer.h"

#include <utility>

namespace tovaru::shell::gtk {

struct Timer::Firing {
    // nullptr once the timer has let go of it: cancelled, destroyed, or a
    // one-shot that has fired.
    Timer* timer;
    Repeat repeat;
    std::function<void()> callback;
};

template <typename Add>
void Timer::start(Repeat repeat, std::function<void()> callback, Add add) {
    cancel();
    m_firing = new Firing{this, repeat, std::move(callback)};
    m_source = add(m_firing);
}

void Timer::start_once(std::chrono::milliseconds delay, std::function<void()> callback, int priority) {
    start(Repeat::once, std::move(callback), [&](Firing* firing) {
        return g_timeout_add_full(priority, static_cast<guint>(delay.count()), fire, firing, release);
    });
}

void Timer::start_once(std::chrono::seconds delay, std::function<void()> callback) {
    start(Repeat::once, std::move(callback), [&](Firing* firing) {
        return g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), fire, firing,
                                          release);
    });
}

void Timer::start_repeating(std::chrono::milliseconds interval, std::function<void()> callback) {
    start(Repeat::repeating, std::move(callback), [&](Firing* firing) {
        return g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(interval.count()), fire, firing,
                                  release);
    });
}

void Timer::start_repeating(std::chrono::seconds interval, std::function<void()> callback) {
    start(Repeat::repeating, std::move(callback), [&](Firing* firing) {
        return g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, static_cast<guint>(interval.count()), fire,
                                          firing, release);
    });
}

void Timer::start_when_idle(std::function<void()> callback) {
    start(Repeat::once, std::move(callback),
          [](Firing* firing) { return g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, fire, firing, release); });
}

void Timer::cancel() {
    if (!m_firing) return;
    m_firing->timer = nullptr;
    m_firing = nullptr;
    // Also from inside the callback: the main loop then lets the source go
    // once the callback has returned.
    g_source_remove(std::exchange(m_source, 0));
}

// A callback that throws ends the program here rather than unwinding into
// the main loop's dispatcher.
gboolean Timer::fire(gpointer data) noexcept {
    auto* firing = static_cast<Firing*>(data);
    if (!firing->timer) return G_SOURCE_REMOVE;
    if (firing->repeat == Repeat::once) {
        // Let go of first, so that the callback may start the timer again.
        firing->timer->m_firing = nullptr;
        firing->timer->m_source = 0;
        firing->timer = nullptr;
        firing->callback();
        return G_SOURCE_REMOVE;
    }
    firing->callback();
    // Cancelled, restarted or destroyed by the callback: this source is done.
    return firing->timer ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void Timer::release(gpointer data) { delete static_cast<Firing*>(data); }

}  // namespace tovaru::shell::gtk
