/*
 * Adds each end to a sliding counter before asking whether it is full, so the end being reported
 * counts towards its own verdict.
 */
#include "shell/window/crash_loop_guard.h"

namespace tovaru::shell {

CrashLoopGuard::CrashLoopGuard(SlidingWindowCounter::Now now) : m_ends(kLimit, kWindow, std::move(now)) {}

CrashLoopGuard::Verdict CrashLoopGuard::on_termination() {
    m_ends.add();
    return m_ends.full() ? Verdict::stop : Verdict::reload;
}

}  // namespace tovaru::shell
