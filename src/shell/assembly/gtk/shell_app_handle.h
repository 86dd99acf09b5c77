#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "shell/api/app_handle.h"
#include "shell/downloads/download_activity_view.h"
#include "shell/downloads/download_list.h"
#include "shell/window/gtk/web_view_window.h"

namespace tovaru::shell::gtk {

// The desktop integration the application registered; a part that was not
// registered is a silent stand-in, so callers never need to check.
struct DesktopIntegration {
    std::unique_ptr<Opener> opener;
    std::unique_ptr<FileViewer> file_viewer;
    std::unique_ptr<Notifier> notifier;
    std::unique_ptr<Badge> badge;
    // Where the downloads in flight are shown outside the window.
    std::unique_ptr<DownloadActivityView> download_activity;
};

// The application handle: windows by label and the desktop integration. It
// exists from the start of the build (the single-instance worker may ask for
// windows early); its parts are installed once, later in the build, and
// never replaced, so the references handed out stay valid.
class ShellAppHandle : public AppHandle {
public:
    ShellAppHandle();
    ~ShellAppHandle() override;

    // Once, on the main thread, while the application is built.
    void install(DesktopIntegration desktop);

    std::shared_ptr<Window> window(std::string_view label) override;
    void post_task(std::function<void()> task) override;
    Opener& opener() override;
    Badge& badge() override;
    Notifier& notifier() override;
    FileViewer& file_viewer() override;
    // The shell's own, not the features': the application's downloads, which
    // the engine's download signals report into and the windows' panels, the
    // launcher, the tray and notifications observe. Main thread only.
    DownloadList& downloads() { return m_downloads; }
    Clipboard& clipboard() override;

    // Main thread: the shell's own bookkeeping of its windows.
    bool add_window(std::shared_ptr<WebViewWindow> window);
    // Returns the number of windows left.
    size_t remove_window(const std::string& label);
    std::shared_ptr<WebViewWindow> find_window(std::string_view label);
    size_t window_count();

private:
    struct SilentDesktop;
    std::unique_ptr<SilentDesktop> m_silent;
    DesktopIntegration m_desktop;
    Opener* m_opener;
    FileViewer* m_file_viewer;
    Notifier* m_notifier;
    Badge* m_badge;
    DownloadList m_downloads;
    std::unique_ptr<SummaryObserver> m_download_summary;
    std::unique_ptr<Clipboard> m_clipboard;
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<WebViewWindow>, std::less<>> m_windows;
};

}  // namespace tovaru::shell::gtk
