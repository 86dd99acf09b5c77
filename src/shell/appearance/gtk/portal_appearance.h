#pragma once

#include <memory>

namespace tovaru::shell::gtk {

// Follows the desktop's light or dark choice and its wish for less motion
// through the settings portal (`org.freedesktop.portal.Settings` on the
// session bus) and hands them to GTK. GTK 3 does not ask the portal itself,
// so without this a desktop set to dark leaves the window and the pages
// light.
//
// The dark choice becomes GTK's `gtk-application-prefer-dark-theme`, which
// the engine hands to the pages as `prefers-color-scheme`, live; the wish
// for less motion becomes `gtk-enable-animations`, the pages'
// `prefers-reduced-motion`.
//
// Everything is asynchronous: the settings are read once the session bus is
// there, and the first window never waits for them (a portal that is not yet
// running is started by the reads and takes a second or more to start: in
// the end-to-end world under load the reads went out 2.8 s after launch and
// such a portal answered 0.76 s later, after the window had been shown; with
// the portal running the answer took 11 ms). Changes are followed as the
// portal announces them (its `SettingChanged` signal). Where no portal
// answers, or it does not publish a setting, GTK's own settings (its
// settings.ini, the X settings daemon) stand, and a return to no preference
// gives them back.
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
