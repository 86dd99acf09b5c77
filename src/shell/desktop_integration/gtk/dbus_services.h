#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/api/activation_token.h"
#include "shell/api/desktop_integration.h"
#include "shell/downloads/download_activity_view.h"

namespace tovaru::shell::gtk {

// The desktop integration's classes on the session bus. Each may be called from any
// thread: the work is handed to the main thread and runs asynchronously
// there, so no call waits for another process.

// The launcher badge of the Unity LauncherEntry protocol, which docks and
// panels (KDE Plasma, Dash to Dock, Dash to Panel, Plank) honour, sent for
// "application://<desktop_file_id>" (application://io.quendo.tovaru.desktop).
class LauncherBadge : public Badge {
public:
    // desktop_file_id: the name of the application's desktop file, for
    // example "io.quendo.tovaru.desktop".
    explicit LauncherBadge(std::string desktop_file_id);
    ~LauncherBadge() override;
    void set_count(std::optional<std::int64_t> count) override;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The launcher's progress bar for the downloads in flight, through the same
// LauncherEntry signal as the badge. Each signal carries only its own
// properties ("progress", "progress-visible"), which docks merge with the
// badge's, so the two never undo each other.
class LauncherProgress : public DownloadActivityView {
public:
    explicit LauncherProgress(std::string desktop_file_id);
    ~LauncherProgress() override;
    void show_downloads(const DownloadsSummary& summary) override;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Notifications through org.freedesktop.Notifications.
class DbusNotifier : public Notifier {
public:
    // app_name: shown by the notification server; desktop_entry: the desktop
    // file's name without ".desktop", for servers that find the icon and
    // group by it; app_icon: the icon's name in the icon theme (the desktop
    // file's Icon=), for servers that draw only the icon they are sent
    // (xfce4-notifyd, notification-daemon); for this app both are
    // io.quendo.tovaru. Every notification carries all three: they are whose
    // it is, not something its poster chose.
    // on_default_action runs on the main thread when the user clicks one of
    // the notifications this notifier posted, with the activation token that
    // the server sent for that click (empty when it sent none).
    DbusNotifier(std::string app_name, std::string desktop_entry, std::string app_icon,
                 std::function<void(ActivationToken)> on_default_action);
    ~DbusNotifier() override;
    void post(const std::string& title, const std::string& body) override;
    void post(const std::string& title, const std::string& body, NotificationAction action) override;

    // Shared with the replies and signal handlers in flight, which hold it
    // weakly.
    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Shows files selected in the file manager (org.freedesktop.FileManager1,
// one ShowItems call with all of them); when no file manager answers, opens
// the folder of the first instead.
class DbusFileViewer : public FileViewer {
public:
    // fallback must live as long as the process (the application's opener).
    explicit DbusFileViewer(Opener& fallback);
    void show_files(const std::vector<std::string>& absolute_paths) override;

private:
    Opener& m_fallback;
};

}  // namespace tovaru::shell::gtk
