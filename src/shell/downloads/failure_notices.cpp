/*
 * Posts a failed download's message as a desktop notification, unless the user ended it or its
 * window has focus.
 */
#include "shell/downloads/failure_notices.h"

namespace tovaru::shell {

void FailureNotices::download_changed(const Download& download) {
    if (download.state != DownloadState::failed || (download.reason && ended_by_the_user(*download.reason)))
        return;
    // Without a focus callback the window counts as unfocused, so the notice still goes out.
    if (m_window_focused && m_window_focused(download.window)) return;
    m_notifier.post(m_title, download.message);
}

}  // namespace tovaru::shell
