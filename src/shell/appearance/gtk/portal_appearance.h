#pragma once

#include <memory>

namespace tovaru::shell::gtk {

// Follows the desktop's light or dark choice and its wish for less motion
// through the settings portal (`org.freedesktop.portal.Settings` on the
// session bus) and hands them to GTK. GTK 3 does not ask the portal itself,
// so without this a desktop set to dark leaves the window and the pages
// light.
//
// Everything is asynchronous: the settings are read once the session bus is
// there, and the first window never waits for them (a portal that is not yet
// running takes a second or more to start). Changes are followed as the
// portal announces them. Where no portal answers, or it does not publish a
// setting, GTK's own settings stand.
class PortalAppearance {
public:
    PortalAppearance();
    ~PortalAppearance();
    PortalAppearance(const PortalAppearance&) = delete;
    PortalAppearance& operator=(const PortalAppearance&) = delete;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Starts following for the rest of the process. Call once GTK is
// initialised; later calls do nothing.
void follow_desktop_appearance();

}  // namespace tovaru::shell::gtk
