#include "shell/downloads/download_progress.h"

#include <algorithm>

namespace tovaru::shell {

double overall_progress(const std::vector<DownloadAmount>& downloads) {
    if (downloads.empty()) return 0.0;
    std::size_t known = 0;
    std::size_t known_ended = 0;
    std::size_t unknown_ended = 0;
    std::uint64_t received = 0;
    std::uint64_t total = 0;
    for (const DownloadAmount& download : downloads) {
        const bool ended = download.phase == DownloadPhase::ended;
        if (!download.total) {
            if (ended) ++unknown_ended;
            continue;
        }
        ++known;
        if (ended) ++known_ended;
        // An ended download is whole even when fewer bytes came (a failure)
        // or more than announced (a wrong length); a running one never
        // counts past its size.
        received += ended ? *download.total : std::min(download.received, *download.total);
        total += *download.total;
    }
    const double count = static_cast<double>(downloads.size());
    // Sizes of zero bytes tell nothing about how far the others are: the
    // known downloads then count by number too.
    double known_part = 0.0;
    if (total > 0)
        known_part = static_cast<double>(received) / static_cast<double>(total) * static_cast<double>(known);
    else
        known_part = static_cast<double>(known_ended);
    return std::clamp((known_part + static_cast<double>(unknown_ended)) / count, 0.0, 1.0);
}

DownloadBatch::Id DownloadBatch::start() {
    if (running() == 0) m_downloads.clear();
    const Id id = m_next++;
    m_downloads[id] = DownloadAmount{};
    return id;
}

void DownloadBatch::update(Id id, std::uint64_t received, std::optional<std::uint64_t> total) {
    auto found = m_downloads.find(id);
    if (found == m_downloads.end() || found->second.phase == DownloadPhase::ended) return;
    found->second.received = received;
    found->second.total = total;
}

void DownloadBatch::end(Id id) {
    auto found = m_downloads.find(id);
    if (found != m_downloads.end()) found->second.phase = DownloadPhase::ended;
}

std::size_t DownloadBatch::running() const {
    return static_cast<std::size_t>(
        std::count_if(m_downloads.begin(), m_downloads.end(),
                      [](const auto& entry) { return entry.second.phase == DownloadPhase::running; }));
}

double DownloadBatch::progress() const {
    std::vector<DownloadAmount> amounts;
    amounts.reserve(m_downloads.size());
    for (const auto& entry : m_downloads) amounts.push_back(entry.second);
    return overall_progress(amounts);
}

std::chrono::milliseconds UpdateThrottle::delay_at(Clock::time_point now) const {
    if (!m_last || now - *m_last >= m_interval) return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_interval - (now - *m_last));
}

}  // namespace tovaru::shell
