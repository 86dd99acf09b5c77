#include "shell/downloads/download_burst.h"

namespace tovaru::shell {

DownloadBurst::Moment DownloadBurst::follow(const Download& download) {
    if (m_over) {
        // A new burst; the last one's tallies are forgotten.
        *this = DownloadBurst();
        m_over = false;
    }
    if (download.state == DownloadState::running) {
        const bool first = m_running.empty() && m_finished_names.empty() && m_failed == 0;
        const bool new_one = m_running.insert(download.id).second;
        return new_one && first ? Moment::began : Moment::none;
    }
    // An end that was already counted (an observer may hear it twice) or of
    // a download this burst never saw start and that is not alone.
    const bool was_running = m_running.erase(download.id) > 0;
    if (!was_running && !m_running.empty()) return Moment::none;
    if (download.state == DownloadState::finished) {
        m_finished_names.push_back(download.name);
        m_finished_paths.push_back(download.path);
    } else if (download.reason != DownloadFailure::cancelled) {
        ++m_failed;
        m_last_failure = download.message;
    }
    if (!m_running.empty()) return Moment::none;
    m_over = true;
    return Moment::ended;
}

}  // namespace tovaru::shell
