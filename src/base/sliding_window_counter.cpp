/*
 * Keeps event times oldest first; adding and asking both drop aged ones from the front, which is
 * enough because the steady clock never runs backwards.
 */
#include "base/sliding_window_counter.h"

namespace tovaru {

SlidingWindowCounter::SlidingWindowCounter(std::size_t limit, Clock::duration window, Now now)
    : m_limit(limit), m_window(window), m_now(std::move(now)) {}

void SlidingWindowCounter::add() {
    const Clock::time_point now = m_now();
    forget_aged(now);
    m_recent.push_back(now);
    // With a limit of 3, a fourth event pushes out the oldest.
    if (m_recent.size() > m_limit) m_recent.pop_front();
}

bool SlidingWindowCounter::full() {
    forget_aged(m_now());
    return m_recent.size() >= m_limit;
}

void SlidingWindowCounter::forget_aged(Clock::time_point now) {
    while (!m_recent.empty() && now - m_recent.front() >= m_window) m_recent.pop_front();
}

}  // namespace tovaru
