#include "shell/downloads/download_burst.h"

namespace tovaru::shell {

DownloadBurst::Moment DownloadBurst::follow(const Download& download) {
    // A download held for the user's answer is not under way yet: it joins
    // the burst when it runs, or, refused, when it ends.
    if (download.state == DownloadState::waiting) return Moment::none;
    if (m_over) {
        // A new burst; the last one's tallies are forgotten.
        *this = DownloadBurst();
        m_over = false;
    }
    if (download.state == DownloadState::running) {
        const bool first = m_running.empty() && m_ended.empty();
        const bool new_one = m_running.insert(download.id).second;
        return new_one && first ? Moment::began : Moment::none;
    }
    // An end already counted: an observer may hear it twice.
    if (!m_ended.insert(download.id).second) return Moment::none;
    // One that never ran (refused before it started) joins the burst under
    // way, so that its failure is in the one sentence said at the end
    // rather than nowhere; alone, it is a burst of its own.
    m_running.erase(download.id);
    if (download.state == DownloadState::finished) {
        m_finished_names.push_back(download.name);
        m_finished_paths.push_back(download.path);
    } else if (!download.reason || !ended_by_the_user(*download.reason)) {
        ++m_failed;
        m_last_failure = download.message;
    }
    if (!m_running.empty()) return Moment::one_ended;
    m_over = true;
    return Moment::ended;
}

}  // namespace tovaru::shell
