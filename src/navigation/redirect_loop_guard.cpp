/*
 * Caps redirects by counting admitted ones.
 */
#include "navigation/redirect_loop_guard.h"

namespace tovaru {

bool RedirectLoopGuard::admit() {
    // A sixth within five seconds stops here.
    if (m_redirects.full()) return false;
    m_redirects.add();
    return true;
}

}  // namespace tovaru
