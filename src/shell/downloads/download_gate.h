#pragma once

namespace tovaru::shell {

// What becomes of a download a page starts.
enum class GateVerdict {
    proceed,
    // Held until the user answers; the first one held also asks.
    hold_and_ask,
    hold,
    // The user said no for this page: it goes without a trace.
    refuse,
};

// Whether a page may download without the user's click. A page gets one
// download without a click (a report that starts itself after a form is
// sent); more than that without a click is a page pushing files onto the
// disk, and the user is asked once whether it may. A download the user
// clicked for always goes ahead. The answer holds for the page: leaving it
// (a navigation of the main frame to another page) starts afresh.
class DownloadGate {
public:
    // A download of the page; `user_gesture`: a click or key of the user's
    // led to it.
    GateVerdict admit(bool user_gesture);
    // The user's answer; downloads held until now go (allow) or are dropped.
    void answer(bool allow);
    // The page was left: what it was allowed or refused no longer counts.
    void page_left();

private:
    enum class Answer { none, allow, refuse };

    bool m_free_one_used = false;
    bool m_asked = false;
    Answer m_answer = Answer::none;
};

}  // namespace tovaru::shell
