#pragma once

#include <chrono>
#include <cstddef>

#include "base/sliding_window_counter.h"

namespace tovaru::shell {

// Decides whether a window whose web process has ended starts over or stops.
// A page that crashes its process every time it loads (or always runs out of
// memory) would otherwise be reloaded forever, a new process each time, with
// the user never told. After kLimit ends within kWindow the answer is "stop",
// and it stays so until the ends have aged out of that window.
class CrashLoopGuard {
public:
    using Clock = SlidingWindowCounter::Clock;
    static constexpr std::size_t kLimit = 3;
    static constexpr std::chrono::seconds kWindow{60};

    explicit CrashLoopGuard(SlidingWindowCounter::Now now = Clock::now);

    enum class Verdict { reload, stop };
    // Counts one end of the web process and answers what to do about it.
    Verdict on_termination();

private:
    SlidingWindowCounter m_ends;
};

}  // namespace tovaru::shell
