#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tovaru::shell {

enum class DownloadPhase { running, ended };

// One download as the overall progress sees it. An ended download, however
// it ended, counts as complete: its share is done.
struct DownloadAmount {
    std::uint64_t received = 0;
    // nullopt: the server sent no length, so the size is not known.
    std::optional<std::uint64_t> total;
    DownloadPhase phase = DownloadPhase::running;
};

// The progress of several downloads together, from 0 to 1. Downloads of
// known size count by bytes; those of unknown size cannot say how far they
// are, so they count as a whole download each, done when ended. With both
// kinds the known ones share the part of the whole that their number gives
// them: one known of four is a quarter, by its bytes. An empty list is 0.
double overall_progress(const std::vector<DownloadAmount>& downloads);

// The sums overall_progress works from, so that ended downloads can be
// folded in once and forgotten.
struct ProgressTally {
    std::size_t count = 0;
    std::size_t known = 0;
    std::size_t known_ended = 0;
    std::size_t unknown_ended = 0;
    std::uint64_t received = 0;
    std::uint64_t total = 0;

    void add(const DownloadAmount& download);
    double progress() const;
};

// The downloads of one burst, from the first that starts while none runs to
// the last that ends: the launcher's bar runs from 0 to 1 over all of them,
// instead of jumping back when one ends and another starts. The next
// download that starts after all have ended begins a new burst. Ended
// downloads are folded into sums as they end, so the work per update is
// bounded by the downloads running, not by all the burst has seen.
class DownloadBatch {
public:
    using Id = std::uint64_t;

    Id start();
    // Unknown ids are ignored: a late report of a forgotten download.
    void update(Id id, std::uint64_t received, std::optional<std::uint64_t> total);
    void end(Id id);

    std::size_t running() const;
    double progress() const;

private:
    Id m_next = 1;
    std::map<Id, DownloadAmount> m_running;
    ProgressTally m_ended;
};

// Lets a value through at most once per interval. Updates in between are
// held, and the caller sends the latest when the returned delay has passed,
// so the last value of a burst is never lost.
class UpdateThrottle {
public:
    using Clock = std::chrono::steady_clock;

    explicit UpdateThrottle(std::chrono::milliseconds interval) : m_interval(interval) {}

    // Zero: send now. Otherwise how long to wait before sending.
    std::chrono::milliseconds delay_at(Clock::time_point now) const;
    void sent_at(Clock::time_point now) { m_last = now; }

private:
    std::chrono::milliseconds m_interval;
    std::optional<Clock::time_point> m_last;
};

}  // namespace tovaru::shell
