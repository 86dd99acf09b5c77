/*
 * Turns each download change into a sentence or an empty string, letting the burst tracker decide
 * when to speak and the texts decide the wording.
 */
#include "shell/downloads/download_speech.h"

namespace tovaru::shell {

std::string DownloadSpeech::on_change(const Download& download) {
    switch (m_burst.follow(download)) {
        case DownloadBurst::Moment::none:
            return {};
        case DownloadBurst::Moment::began:
            return m_texts.starting(download.name);
        case DownloadBurst::Moment::ended:
            break;
    }
    const std::size_t finished = m_burst.finished_names().size();
    const std::size_t failed = m_burst.failed();
    if (finished == 1 && failed == 0) return m_texts.finished(m_burst.finished_names().front());
    if (finished == 0 && failed == 1) return m_burst.last_failure();
    // Only cancels: the user knows.
    if (finished + failed == 0) return {};
    // Reached with two or more results, so one finished and one failed are told as counts, without
    // names.
    return m_texts.burst_ended(finished, failed);
}

}  // namespace tovaru::shell
