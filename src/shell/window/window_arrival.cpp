#include "shell/window/window_arrival.h"

namespace tovaru::shell {

bool WindowArrival::page_loaded(bool first_page, bool arrived) {
    if (first_page) {
        m_waiting = true;
        return false;
    }
    // A failure shown in the service's place keeps the wait going: the
    // user hears of it from the window's message, and of the service once
    // it is there.
    if (!m_waiting || !arrived) return false;
    m_waiting = false;
    return true;
}

std::string window_open_text(Language language, const std::string& title) {
    if (language == Language::japanese) return title + " を開きました";
    return title + " is open";
}

}  // namespace tovaru::shell
