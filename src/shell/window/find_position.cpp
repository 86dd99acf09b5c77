/*
 * Keeps the place among the matches by counting steps, and gives it out only once a total above
 * zero is known. Outside a search, counts and steps are ignored, so an answer arriving after
 * cleared() changes nothing.
 */
#include "shell/window/find_position.h"

#include <algorithm>

namespace tovaru::shell {

void FindPosition::searched() {
    m_searching = true;
    m_position = 1;
    m_total.reset();
}

void FindPosition::counted(unsigned total, unsigned cap) {
    if (!m_searching) return;
    m_total = std::min(total, cap);
    // A count that came after steps past it (the page changed meanwhile)
    // still names a match that exists.
    if (*m_total > 0 && m_position > *m_total) m_position = *m_total;
}

void FindPosition::not_found() {
    if (!m_searching) return;
    m_total = 0;
}

void FindPosition::stepped_forward() {
    if (!m_searching || m_total == 0u) return;
    // Of 3 matches, 3 is followed by 1. With no total yet the place just grows, and counted()
    // limits it later.
    m_position = m_total && m_position >= *m_total ? 1 : m_position + 1;
}

void FindPosition::stepped_back() {
    if (!m_searching || m_total == 0u) return;
    if (m_position > 1)
        --m_position;
    else if (m_total)
        m_position = *m_total;
}

void FindPosition::cleared() {
    m_searching = false;
    m_position = 0;
    m_total.reset();
}

std::optional<unsigned> FindPosition::position() const {
    if (!m_searching || !m_total || *m_total == 0) return std::nullopt;
    return m_position;
}

}  // namespace tovaru::shell
