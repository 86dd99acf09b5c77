/*
 * Rules on a download by the first test that fits, with flags that last until page_left().
 */
#include "shell/downloads/download_gate.h"

namespace tovaru::shell {

GateVerdict DownloadGate::admit(bool user_gesture) {
    // A click passes even after a refusal, and leaves the one free download unspent.
    if (user_gesture || m_answer == Answer::allow) return GateVerdict::proceed;
    if (m_answer == Answer::refuse) return GateVerdict::refuse;
    if (!m_free_one_used) {
        m_free_one_used = true;
        return GateVerdict::proceed;
    }
    if (m_asked) return GateVerdict::hold;
    m_asked = true;
    return GateVerdict::hold_and_ask;
}

void DownloadGate::answer(bool allow) { m_answer = allow ? Answer::allow : Answer::refuse; }

void DownloadGate::page_left() { *this = DownloadGate(); }

}  // namespace tovaru::shell
