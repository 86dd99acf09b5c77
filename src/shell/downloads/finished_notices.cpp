/*
 * Follows downloads through a burst and posts one notification at its end.
 */
#include "shell/downloads/finished_notices.h"

namespace tovaru::shell {

void FinishedNotices::download_changed(const Download& download) {
    if (download.state == DownloadState::finished && !download.path.empty()) m_last_path = download.path;
    // The burst must see every change, so it is fed before the focus check can return.
    if (m_burst.follow(download) != DownloadBurst::Moment::ended) return;
    const auto& names = m_burst.finished_names();
    if (names.empty()) return;
    if (m_window_focused && m_window_focused(download.window)) return;
    NotificationAction show;
    if (!m_last_path.empty()) {
        show.label = m_texts.show_in_folder;
        // The path is copied because m_last_path may change before the action runs; the viewer is
        // only pointed to and must outlive it.
        show.run = [viewer = &m_viewer, path = m_last_path] { viewer->show_file(path); };
    }
    m_notifier.post(m_texts.downloaded, names.size() == 1 ? names.front() : m_texts.files(names.size()),
                    std::move(show));
}

}  // namespace tovaru::shell
