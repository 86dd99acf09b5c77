#include "shell/window/crash_loop_guard.h"

namespace tovaru::shell {

CrashLoopGuard::CrashLoopGuard(std::function<Clock::time_point()> now) : m_now(std::move(now)) {}

CrashLoopGuard::Verdict CrashLoopGuard::on_termination() {
    const Clock::time_point now = m_now();
    while (!m_recent.empty() && now - m_recent.front() >= kWindow) m_recent.pop_front();
    m_recent.push_back(now);
    // Only the last kLimit ends matter for the next answer.
    if (m_recent.size() > kLimit) m_recent.pop_front();
    return m_recent.size() >= kLimit ? Verdict::stop : Verdict::reload;
}

}  // namespace tovaru::shell
