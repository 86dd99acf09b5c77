#pragma once

#include <functional>
#include <string>

#include "shell/api/desktop_integration.h"
#include "shell/downloads/download_burst.h"
#include "shell/downloads/download_texts.h"

namespace tovaru::shell {

// Tells the desktop what finished when the user is not looking at the
// window: one notification per burst, naming the file or how many there
// are ("3 files"), with "Show in Folder", which shows every file of the
// burst, selected, in one request to the file manager. Finished files are
// not shown in the file manager by themselves (a page could open a window
// per file); the panel's Show in Folder does that on request. Failures have
// notices of their own (FailureNotices).
class FinishedNotices : public DownloadObserver {
public:
    using WindowFocused = std::function<bool(const std::string& window)>;

    // `viewer` shows the burst's finished files, all of them selected, from
    // the notification's "Show in Folder".
    FinishedNotices(Notifier& notifier, FileViewer& viewer, DownloadTexts texts, WindowFocused window_focused)
        : m_notifier(notifier),
          m_viewer(viewer),
          m_texts(std::move(texts)),
          m_window_focused(std::move(window_focused)) {}

    void download_changed(const Download& download) override;

private:
    Notifier& m_notifier;
    FileViewer& m_viewer;
    DownloadTexts m_texts;
    WindowFocused m_window_focused;
    DownloadBurst m_burst;
};

}  // namespace tovaru::shell
