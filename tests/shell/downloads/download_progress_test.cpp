#include "shell/downloads/download_progress.h"

#include <gtest/gtest.h>

namespace tovaru::shell {
namespace {

constexpr auto running = DownloadPhase::running;
constexpr auto ended = DownloadPhase::ended;
constexpr std::optional<std::uint64_t> unknown = std::nullopt;

TEST(OverallProgress, SumsKnownSizesByBytesAndUnknownOnesByCount) {
    struct Case {
        const char* name;
        std::vector<DownloadAmount> downloads;
        double expected;
    };
    const Case cases[] = {
        {"nothing", {}, 0.0},
        {"one_known_half", {{50, 100, running}}, 0.5},
        // By bytes, not the mean of the two fractions (which would be 0.5).
        {"known_by_bytes", {{100, 100, running}, {0, 300, running}}, 0.25},
        {"known_one_ended", {{10, 100, ended}, {50, 100, running}}, 0.75},
        {"more_bytes_than_announced", {{500, 100, running}}, 1.0},
        {"unknown_running", {{5000, unknown, running}}, 0.0},
        {"unknown_by_count", {{1, unknown, ended}, {1, unknown, running}, {1, unknown, running}}, 1.0 / 3},
        {"unknown_all_ended", {{1, unknown, ended}, {1, unknown, ended}}, 1.0},
        // One known of two: half of the bar, by its bytes; the unknown one
        // running adds nothing yet.
        {"mixed_unknown_running", {{25, 100, running}, {9999, unknown, running}}, 0.125},
        {"mixed_unknown_ended", {{25, 100, running}, {9999, unknown, ended}}, 0.625},
        {"mixed_two_known", {{0, 100, running}, {100, 100, running}, {1, unknown, ended}}, 2.0 / 3},
        {"zero_sizes_by_count", {{0, 0, ended}, {0, 0, running}}, 0.5},
        {"all_ended", {{3, 100, ended}, {1, unknown, ended}}, 1.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(overall_progress(c.downloads), c.expected) << c.name;
}

TEST(DownloadBatch, RunsFromZeroToOneOverABurstAndStartsAfreshAfterIt) {
    DownloadBatch batch;
    auto first = batch.start();
    auto second = batch.start();
    batch.update(first, 50, 100);
    batch.update(second, 0, 100);
    EXPECT_EQ(batch.running(), 2u);
    EXPECT_DOUBLE_EQ(batch.progress(), 0.25);

    // The first ends: it stays in the sum as complete, so the bar does not
    // jump back.
    batch.end(first);
    EXPECT_EQ(batch.running(), 1u);
    EXPECT_DOUBLE_EQ(batch.progress(), 0.5);
    batch.update(first, 1, 100);  // late news of an ended one changes nothing
    EXPECT_DOUBLE_EQ(batch.progress(), 0.5);

    batch.end(second);
    EXPECT_EQ(batch.running(), 0u);
    EXPECT_DOUBLE_EQ(batch.progress(), 1.0);

    auto third = batch.start();
    batch.update(third, 10, 100);
    EXPECT_DOUBLE_EQ(batch.progress(), 0.1);
    batch.update(12345, 1, 1);  // an id never given
    batch.end(12345);
    EXPECT_EQ(batch.running(), 1u);
}

TEST(UpdateThrottle, AtMostOneUpdatePerIntervalAndTheLastOneIsDue) {
    using namespace std::chrono_literals;
    UpdateThrottle throttle(250ms);
    const auto start = UpdateThrottle::Clock::time_point{} + 10s;
    EXPECT_EQ(throttle.delay_at(start), 0ms);
    throttle.sent_at(start);
    EXPECT_EQ(throttle.delay_at(start), 250ms);
    EXPECT_EQ(throttle.delay_at(start + 100ms), 150ms);
    EXPECT_EQ(throttle.delay_at(start + 250ms), 0ms);
    EXPECT_EQ(throttle.delay_at(start + 5s), 0ms);
}

}  // namespace
}  // namespace tovaru::shell
