#include "shell/downloads/download_burst.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovaru::shell {
namespace {

using Moment = DownloadBurst::Moment;

Download running(Download::Id id, std::uint64_t received = 0) {
    Download download;
    download.id = id;
    download.received = received;
    return download;
}

Download finished(Download::Id id, std::string name) {
    Download download = running(id);
    download.state = DownloadState::finished;
    download.path = "/d/" + name;
    download.name = std::move(name);
    return download;
}

Download failed(Download::Id id, DownloadFailure why, std::string message) {
    Download download = running(id);
    download.state = DownloadState::failed;
    download.reason = why;
    download.message = std::move(message);
    return download;
}

// What the burst's speech and notices build on: the moment each report
// is, an end reported twice counted once, and the tallies of the burst
// that ended (what the speech tests in download_speech_test.cpp hear).
TEST(DownloadBurst, MarksItsMomentsOnceEachAndTalliesTheBurstThatEnded) {
    DownloadBurst burst;
    EXPECT_EQ(burst.follow(running(1)), Moment::began);
    EXPECT_EQ(burst.follow(running(1, 100)), Moment::none) << "progress says nothing";
    EXPECT_EQ(burst.follow(running(2)), Moment::none) << "a second one joins the burst";
    EXPECT_EQ(burst.follow(finished(1, "a")), Moment::one_ended);
    EXPECT_EQ(burst.follow(finished(1, "a")), Moment::none) << "an end heard twice counts once";
    EXPECT_EQ(burst.follow(failed(3, DownloadFailure::cancelled, "c: cancelled")), Moment::one_ended)
        << "one that never ran joins the burst under way";
    EXPECT_EQ(burst.follow(failed(2, DownloadFailure::network, "b: lost")), Moment::ended);
    EXPECT_EQ(burst.finished_names(), std::vector<std::string>{"a"});
    EXPECT_EQ(burst.finished_paths(), std::vector<std::string>{"/d/a"});
    EXPECT_EQ(burst.failed(), 1u) << "a cancel is not a failure";
    EXPECT_EQ(burst.ended(), 3u);
    EXPECT_EQ(burst.last_failure(), "b: lost");

    // The next report starts a new burst with tallies of its own; one that
    // never ran, alone, is a burst that begins and ends at once.
    EXPECT_EQ(burst.follow(failed(4, DownloadFailure::folder_missing, "d: no folder")), Moment::ended);
    EXPECT_TRUE(burst.finished_names().empty());
    EXPECT_EQ(burst.failed(), 1u);
    EXPECT_EQ(burst.ended(), 1u);
    EXPECT_EQ(burst.last_failure(), "d: no folder");
}

}  // namespace
}  // namespace tovaru::shell
