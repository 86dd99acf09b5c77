#pragma once

#include <functional>
#include <string>

#include "shell/api/desktop_integration.h"
#include "shell/downloads/download_list.h"

namespace tovaru::shell {

// Says on the desktop why a download failed when the user is not looking at
// its window (the panel says it in the window). A cancel, or the Block of a
// download that waited for the user's answer, is the user's own doing and
// is not announced.
class FailureNotices : public DownloadObserver {
public:
    using WindowFocused = std::function<bool(const std::string& window)>;

    FailureNotices(Notifier& notifier, std::string title, WindowFocused window_focused)
        : m_notifier(notifier), m_title(std::move(title)), m_window_focused(std::move(window_focused)) {}

    void download_changed(const Download& download) override;

private:
    Notifier& m_notifier;
    std::string m_title;
    WindowFocused m_window_focused;
};

}  // namespace tovaru::shell
