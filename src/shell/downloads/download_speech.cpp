#include "shell/downloads/download_speech.h"

namespace tovaru::shell {

std::string DownloadSpeech::on_change(const Download& download) {
    switch (m_burst.follow(download)) {
        case DownloadBurst::Moment::none:
            return {};
        case DownloadBurst::Moment::began:
            return m_texts.starting(download.name);
        case DownloadBurst::Moment::one_ended:
            return end_of(download);
        case DownloadBurst::Moment::ended:
            break;
    }
    const std::string own = end_of(download);
    const std::size_t finished = m_burst.finished_names().size();
    const std::size_t failed = m_burst.failed();
    // Alone, or only cancels besides: its own end says it all.
    if (m_burst.ended() <= 1 || finished + failed == 0) return own;
    const std::string tally = m_texts.burst_ended(finished, failed);
    return own.empty() ? tally : m_texts.followed_by(own, tally);
}

std::string DownloadSpeech::end_of(const Download& download) const {
    switch (download.state) {
        case DownloadState::waiting:
        case DownloadState::running:
            return {};
        case DownloadState::finished: {
            // Under the name it landed with, which a download that found its
            // name taken at the end has changed.
            const std::size_t slash = download.path.rfind('/');
            return m_texts.finished(slash == std::string::npos ? download.name
                                                               : download.path.substr(slash + 1));
        }
        case DownloadState::failed:
            break;
    }
    if (download.reason == DownloadFailure::cancelled) return m_texts.cancelled(download.name);
    // The press of Block said what it ended ("Blocked 3 downloads"), once
    // for all of them.
    if (download.reason == DownloadFailure::blocked) return {};
    return download.message;
}

}  // namespace tovaru::shell
