#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

namespace tovaru {

// Counts events within a window of time that slides with the clock: "N
// events within T seconds". Both loop guards (a redirect that keeps coming
// back, a web process that keeps dying) are this count with their own limit
// and window. Only the latest `limit` events are kept, since no answer
// depends on older ones, so a loop that goes on for hours holds no more
// memory than one that stopped at once.
class SlidingWindowCounter {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    SlidingWindowCounter(std::size_t limit, Clock::duration window, Now now = Clock::now);

    // Counts one event, now.
    void add();

    // True when `limit` events fall within the window that ends now. An
    // event exactly `window` old has left it.
    bool full();

private:
    void forget_aged(Clock::time_point now);

    std::size_t m_limit;
    Clock::duration m_window;
    Now m_now;
    std::deque<Clock::time_point> m_recent;
};

}  // namespace tovaru
