#pragma once

#include <string>

#include "base/native_language.h"

namespace tovaru::shell {

// The moment a window's real page has come, after its own first page (the
// page shown while it waits for the service). A screen reader says nothing
// of its own when the page in the window is replaced, so a user who waited
// on the first page would not know that the wait is over; the window says
// it, once for each time the first page hands over.
class WindowArrival {
public:
    // A page of the main frame has finished loading. `first_page`: it is the
    // window's first page; `arrived`: it is a page that came as asked (the
    // service answered it; not a failure shown in its place). True when
    // this is the moment to say that the window's page is open.
    bool page_loaded(bool first_page, bool arrived);

private:
    bool m_waiting = false;
};

// "Tovaru is open", with the window's title, in the page's language.
std::string window_open_text(Language language, const std::string& title);

}  // namespace tovaru::shell
