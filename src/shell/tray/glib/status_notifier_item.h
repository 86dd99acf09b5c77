#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/api/desktop_integration.h"
#include "shell/api/shell_config.h"
#include "shell/downloads/download_activity_view.h"
#include "shell/tray/tray_texts.h"

namespace tovaru::shell::gtk {

struct TrayOptions {
    std::string id;     // the application identifier, e.g. io.quendo.tovaru
    std::string title;  // the product name
    WindowIcon mark;    // drawn as the icon, with the count on it
    Language language = Language::japanese;
    // Both run on the main context: a click on the icon or its "open" entry,
    // and the menu's "quit" entry. On Wayland a panel may hand over an
    // activation token for the click (xdg-activation), without which the
    // compositor need not let the window come forward; it is empty otherwise.
    std::function<void(const std::string& activation_token)> on_activate;
    std::function<void()> on_quit;
};

// The unread count as a tray icon (StatusNotifierItem, with its menu over
// com.canonical.dbusmenu), for desktops whose docks draw no launcher badge.
// The item registers itself only with a StatusNotifierWatcher, and again
// each time one appears on the session bus, so a desktop without a tray
// shows nothing. Callable from any thread; the work runs on the main context.
class StatusNotifierTray : public Badge {
public:
    explicit StatusNotifierTray(TrayOptions options);
    ~StatusNotifierTray() override;
    // A count is drawn on the icon and written in the tooltip; nullopt shows
    // the plain mark.
    void set_count(std::optional<std::int64_t> count) override;
    // Shows in the tooltip how many downloads run; it may outlive the tray.
    std::unique_ptr<DownloadActivityView> download_view();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace tovaru::shell::gtk
