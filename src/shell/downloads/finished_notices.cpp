/*
 * Feeds every download change to the burst tracker and, once a burst ends with finished files,
 * posts one notification for them.
 */
#include "shell/downloads/finished_notices.h"

namespace tovaru::shell {

void FinishedNotices::download_changed(const Download& download) {
    // This comes before the other tests because the tracker has to see changes that lead to no
    // notice too.
    if (m_burst.follow(download) != DownloadBurst::Moment::ended) return;
    const auto& names = m_burst.finished_names();
    if (names.empty()) return;
    if (m_window_focused && m_window_focused(download.window)) return;
    std::vector<std::string> paths;
    // Finished files without a path still count in the text; if no path is left, the action is
    // posted with no label set.
    for (const std::string& path : m_burst.finished_paths())
        if (!path.empty()) paths.push_back(path);
    NotificationAction show;
    if (!paths.empty()) {
        show.label = m_texts.show_in_folder;
        // The action owns its path list but only points at the viewer, which must therefore
        // outlive it.
        show.run = [viewer = &m_viewer, paths = std::move(paths)] { viewer->show_files(paths); };
    }
    m_notifier.post(m_texts.downloaded, names.size() == 1 ? names.front() : m_texts.files(names.size()),
                    std::move(show));
}

}  // namespace tovaru::shell
