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
// com.canonical.dbusmenu), for desktops whose docks draw no launcher badge:
// GNOME with the AppIndicator extension (as Ubuntu ships it), KDE's and
// Xfce's panels, waybar… The item registers itself only with an
// org.kde.StatusNotifierWatcher, and again each time one appears on the
// session bus (a restarted panel), so a desktop without a tray shows
// nothing: GNOME without that extension has none, and there the count
// reaches the user only through notifications. The icon is the product
// mark with the count on a red label (tray_pixmaps.h), the tooltip the
// product name with the count ("3 unread", "未読 3 件"; tray_texts.h); no
// count shows the plain mark. A click brings the window forward as a
// notification click does; the menu has "Open Tovaru" and "Quit", and Quit
// ends the app as closing the window does, so the window state is kept.
// The tray is one more Badge in the badge group, so the `notices` command
// does not know it exists. Callable from any thread; the work runs on the
// main context.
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
