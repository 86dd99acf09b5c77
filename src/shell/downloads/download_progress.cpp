#include "shell/downloads/download_progress.h"

#include <algorithm>

namespace tovaru::shell {

void ProgressTally::add(const DownloadAmount& download) {
    ++count;
    const bool ended = download.phase == DownloadPhase::ended;
    if (!download.total) {
        if (ended) ++unknown_ended;
        return;
    }
    ++known;
    if (ended) ++known_ended;
    // An ended download is whole even when fewer bytes came (a failure) or
    // more than announced (a wrong length); a running one never counts past
    // its size.
    received += ended ? *download.total : std::min(download.received, *download.total);
    total += *download.total;
}

double ProgressTally::progress() const {
    if (count == 0) return 0.0;
    // Sizes of zero bytes tell nothing about how far the others are: the
    // known downloads then count by number too.
    double known_part = 0.0;
    if (total > 0)
        known_part = static_cast<double>(received) / static_cast<double>(total) * static_cast<double>(known);
    else
        known_part = static_cast<double>(known_ended);
    return std::clamp((known_part + static_cast<double>(unknown_ended)) / static_cast<double>(count), 0.0, 1.0);
}

double overall_progress(const std::vector<DownloadAmount>& downloads) {
    ProgressTally tally;
    for (const DownloadAmount& download : downloads) tally.add(download);
    return tally.progress();
}

DownloadBatch::Id DownloadBatch::start() {
    if (m_running.empty()) m_ended = {};
    const Id id = m_next++;
    m_running[id] = DownloadAmount{};
    return id;
}

void DownloadBatch::update(Id id, std::uint64_t received, std::optional<std::uint64_t> total) {
    auto found = m_running.find(id);
    if (found == m_running.end()) return;
    found->second.received = received;
    found->second.total = total;
}

void DownloadBatch::end(Id id) {
    auto found = m_running.find(id);
    if (found == m_running.end()) return;
    found->second.phase = DownloadPhase::ended;
    m_ended.add(found->second);
    m_running.erase(found);
}

std::size_t DownloadBatch::running() const { return m_running.size(); }

double DownloadBatch::progress() const {
    ProgressTally tally = m_ended;
    for (const auto& entry : m_running) tally.add(entry.second);
    return tally.progress();
}

std::chrono::milliseconds UpdateThrottle::delay_at(Clock::time_point now) const {
    if (!m_last || now - *m_last >= m_interval) return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_interval - (now - *m_last));
}

}  // namespace tovaru::shell
