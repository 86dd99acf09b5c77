#include "shell/downloads/finished_notices.h"

namespace tovaru::shell {

void FinishedNotices::download_changed(const Download& download) {
    if (m_burst.follow(download) != DownloadBurst::Moment::ended) return;
    const auto& names = m_burst.finished_names();
    if (names.empty()) return;
    if (m_window_focused && m_window_focused(download.window)) return;
    m_notifier.post(m_texts.downloaded, names.size() == 1 ? names.front() : m_texts.files(names.size()));
}

}  // namespace tovaru::shell
