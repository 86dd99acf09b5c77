#include "navigation/redirect_loop_guard.h"

namespace tovaru {

bool RedirectLoopGuard::admit() {
    const Clock::time_point now = m_now();
    while (!m_recent.empty() && now - m_recent.front() >= kWindow) m_recent.pop_front();
    if (m_recent.size() >= kMostRedirects) return false;
    m_recent.push_back(now);
    return true;
}

}  // namespace tovaru
