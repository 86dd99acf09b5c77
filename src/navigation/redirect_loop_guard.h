#pragma once

#include <chrono>
#include <cstddef>

#include "base/sliding_window_counter.h"

namespace tovaru {

// Stops a landing-page redirect that keeps coming back. A service that
// answers "/app" with a redirect to "/" (as it may for a signed-out user)
// would otherwise bounce between "/" and "/app" for as long as the window is
// open, a redirect thread and a request per round. A person following links
// meets a landing page a handful of times a minute at most; a loop meets it
// hundreds of times a second.
class RedirectLoopGuard {
public:
    using Clock = SlidingWindowCounter::Clock;
    using Now = SlidingWindowCounter::Now;

    static constexpr std::size_t kMostRedirects = 5;
    static constexpr std::chrono::seconds kWindow{5};

    explicit RedirectLoopGuard(Now now = Clock::now) : m_redirects(kMostRedirects, kWindow, std::move(now)) {}

    // True when one more redirect may go ahead, and counts it. False once
    // kMostRedirects have gone ahead within the last kWindow; a refused
    // attempt is not counted, so the guard opens again kWindow after the
    // redirects it let through.
    bool admit();

private:
    SlidingWindowCounter m_redirects;
};

}  // namespace tovaru
