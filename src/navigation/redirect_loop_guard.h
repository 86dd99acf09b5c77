#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>

namespace tovaru {

// Stops a landing-page redirect that keeps coming back. A service that
// answers "/app" with a redirect to "/" (as it may for a signed-out user)
// would otherwise bounce between "/" and "/app" for as long as the window is
// open, a redirect thread and a request per round. A person following links
// meets a landing page a handful of times a minute at most; a loop meets it
// hundreds of times a second.
class RedirectLoopGuard {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    static constexpr std::size_t kMostRedirects = 5;
    static constexpr std::chrono::seconds kWindow{5};

    explicit RedirectLoopGuard(Now now = Clock::now) : m_now(std::move(now)) {}

    // True when one more redirect may go ahead, and counts it. False once
    // kMostRedirects have gone ahead within the last kWindow; a refused
    // attempt is not counted, so the guard opens again kWindow after the
    // redirects it let through.
    bool admit();

private:
    Now m_now;
    std::deque<Clock::time_point> m_recent;
};

}  // namespace tovaru
