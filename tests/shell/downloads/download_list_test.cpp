/*
 * Takes a DownloadList through the lives of its downloads and compares what observers hear. An
 * entry comes in through start, wait or a failed call with id 0; allowed turns a waiting entry
 * into a running one, and finished or failed ends it. These steps are told at once, while progress
 * only stores the bytes until publish_progress passes them on along with the summary.
 */
#include "shell/downloads/download_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovaru::shell {
namespace {

// Flattens each change to name, state and bytes, such as "a.pdf running 60", so that a test can
// compare the whole sequence and its order at once. Summaries go to a list of their own, so their
// order relative to the changes is not recorded.
struct Recorder : DownloadObserver {
    std::vector<std::string> heard;
    std::vector<DownloadsSummary> summaries;
    void download_changed(const Download& d) override {
        // The last branch takes whatever is left, so a state added later would be heard as
        // "failed" until it gets a branch here.
        const char* state = d.state == DownloadState::waiting    ? "waiting"
                            : d.state == DownloadState::running  ? "running"
                            : d.state == DownloadState::finished ? "finished"
                                                                 : "failed";
        heard.push_back(d.name + " " + state + " " + std::to_string(d.received));
    }
    void summary_changed(const DownloadsSummary& summary) override { summaries.push_back(summary); }
};

TEST(DownloadList, ObserversHearStartsAndEndsAtOnceAndBytesWhenPublished) {
    DownloadList list;
    Recorder recorder;
    list.add_observer(recorder);
    const auto a = list.start("main", "a.pdf", {});
    const auto b = list.start("main", "b.zip", {});
    // Two reports before one publish are heard as one, with the latest value: 60 appears below and
    // 50 never does.
    list.progress(a, 50, 100);
    list.progress(a, 60, 100);
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"a.pdf running 0", "b.zip running 0"}));
    list.publish_progress();
    list.publish_progress();  // nothing new: nothing told
    // Ending keeps the bytes last reported, so this is heard as "a.pdf finished 60", not raised to
    // the announced 100.
    list.finished(a, "/d/a.pdf");
    list.failed(b, "main", "b.zip", DownloadFailure::network, "b.zip: connection lost");
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"a.pdf running 0", "b.zip running 0", "a.pdf running 60",
                                                        "a.pdf finished 60", "b.zip failed 0"}));
    list.publish_progress();
    // Three publishes give two summaries, as the second had nothing new. Starts and ends send none
    // themselves, or the first would show 1 running instead of 2.
    ASSERT_EQ(recorder.summaries.size(), 2u);
    EXPECT_EQ(recorder.summaries[0].running, 2u);
    // An ended download counts as complete even when it failed, so progress is 1.0 although b.zip
    // received nothing.
    EXPECT_EQ(recorder.summaries[1], (DownloadsSummary{0, 1.0}));
    EXPECT_EQ(list.find(a)->path, "/d/a.pdf");
    EXPECT_EQ(list.find(b)->reason, DownloadFailure::network);
}

// A download held for the user's answer is one entry from the moment it is
// held to its end, whatever the answer; the summary (the launcher, the
// tray) counts it only once it runs.
TEST(DownloadList, AWaitingDownloadIsOneEntryFromHeldToItsEnd) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below can capture nothing and get the list and
        // the id as arguments.
        void (*run)(DownloadList&, Download::Id);
        std::vector<std::string> heard;
        std::vector<DownloadsSummary> summaries;
    };
    const Case cases[] = {
        {"allowed: it runs on as the same entry, under its final name",
         [](DownloadList& list, Download::Id id) {
             list.rename_waiting(id, "report.pdf");
             list.allowed(id, "report (2).pdf", {});
             list.progress(id, 40, 100);
             list.publish_progress();
             list.finished(id, "/d/report (2).pdf");
             list.publish_progress();
         },
         {"report waiting 0", "report.pdf waiting 0", "report (2).pdf running 0", "report (2).pdf running 40",
          "report (2).pdf finished 40"},
         {{1, 0.4}, {0, 1.0}}},
        {"blocked: it ends failed without ever counting as running",
         [](DownloadList& list, Download::Id id) {
             // The id names the held entry, so that entry ends; no second one is added.
             list.failed(id, "main", "report", DownloadFailure::blocked, "report: blocked");
             list.publish_progress();
         },
         {"report waiting 0", "report failed 0"},
         {}},
        {"bytes and a finish before the answer change nothing",
         [](DownloadList& list, Download::Id id) {
             list.progress(id, 10, 100);
             list.finished(id, "/d/report");
             list.publish_progress();
             list.rename_waiting(id, "report");  // the same name: nothing to tell
         },
         {"report waiting 0"},
         {}},
        {"only a waiting entry is allowed or renamed",
         [](DownloadList& list, Download::Id) {
             // No publish follows in this case, so the download started here leaves the summaries
             // empty. The id 999 was never given out, and allowing it neither creates an entry nor
             // tells anyone.
             const auto running = list.start("main", "other", {});
             list.allowed(running, "moved", {});
             list.rename_waiting(running, "moved");
             list.allowed(999, "ghost", {});
         },
         {"report waiting 0", "other running 0"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadList list;
        Recorder recorder;
        list.add_observer(recorder);
        const auto id = list.wait("main", "report", {});
        // With only a waiting entry this must send nothing; a summary sent here would stand in
        // front of the expected ones in each case.
        list.publish_progress();
        EXPECT_EQ(list.summary().running, 0u);
        c.run(list, id);
        EXPECT_EQ(recorder.heard, c.heard);
        EXPECT_EQ(recorder.summaries, c.summaries);
        // The id from wait still finds the entry after renaming, allowing and ending.
        const Download* entry = list.find(id);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->window, "main");
    }
}

TEST(DownloadList, ARefusalBeforeAnyStartIsAddedAsFailed) {
    DownloadList list;
    Recorder recorder;
    list.add_observer(recorder);
    // Id 0 stands for a download that has no entry yet, so the window and name given here fill the
    // new one.
    list.failed(0, "main", "x.bin", DownloadFailure::folder_missing, "x.bin: no folder");
    ASSERT_EQ(list.recently_ended().size(), 1u);
    EXPECT_EQ(list.recently_ended().front().window, "main");
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"x.bin failed 0"}));
}

TEST(DownloadList, CancelRunsTheDownloadsOwnStopOnlyUntilItEnds) {
    DownloadList list;
    int stops = 0;
    const auto id = list.start("main", "a", [&] { ++stops; });
    // Cancelling only runs the stop and does not end the entry; the end comes with the finished
    // call below. After that, cancel does nothing and the count stays at 1.
    list.cancel(id);
    list.finished(id, "/d/a");
    list.cancel(id);
    EXPECT_EQ(stops, 1);
    // While it waits for the user's answer, and once allowed, its own stop
    // of each moment.
    int waiting_stops = 0, running_stops = 0;
    const auto held = list.wait("main", "b", [&] { ++waiting_stops; });
    list.cancel(held);
    // The new stop replaces the one given to wait. Had the old one been kept as well, the second
    // cancel would bring waiting_stops to 2.
    list.allowed(held, "b", [&] { ++running_stops; });
    list.cancel(held);
    EXPECT_EQ(waiting_stops, 1);
    EXPECT_EQ(running_stops, 1);
}

// With one download stuck, thousands that ended are not kept: what is kept,
// and so what an update walks, is bounded by what runs.
TEST(DownloadList, KeepsWhatRunsAndAFewEndedHoweverManyRan) {
    DownloadList list;
    const auto stuck = list.start("main", "stuck", {});
    list.progress(stuck, 10, 100);
    // Each download ends before the next one starts, but the stuck one keeps the burst open, so
    // all 5000 belong to the same burst.
    for (int i = 0; i < 5000; ++i) list.finished(list.start("main", "f" + std::to_string(i), {}), "/d/f");
    EXPECT_EQ(list.not_ended().size(), 1u);
    EXPECT_EQ(list.recently_ended().size(), DownloadList::kKeptEnded);
    // The newest ended download comes first, and the last i is 4999.
    EXPECT_EQ(list.recently_ended().front().name, "f4999");
    // The burst still counts every download that ended in it.
    const auto summary = list.summary();
    EXPECT_EQ(summary.running, 1u);
    // With each ended download counted as whole and the stuck one as 10 of 100, this is 5000.1 /
    // 5001, about 0.9998. It has to stay below 1 while something still runs.
    EXPECT_GT(summary.progress, 0.99);
    EXPECT_LT(summary.progress, 1.0);
}

TEST(DownloadList, AnObserverRemovedWhileBeingToldIsNotCalledAgain) {
    DownloadList list;
    struct Leaver : DownloadObserver {
        DownloadList* list = nullptr;
        DownloadObserver* other = nullptr;
        // This runs while the list is going through its observers, so that walk must cope with a
        // removal partway.
        void download_changed(const Download&) override { list->remove_observer(*other); }
    } leaver;
    Recorder removed;
    leaver.list = &list;
    leaver.other = &removed;
    // The order matters: leaver is added first so that it is told first and can remove the other
    // before its turn.
    list.add_observer(leaver);
    list.add_observer(removed);
    list.start("main", "a", {});
    EXPECT_TRUE(removed.heard.empty());
}

}  // namespace
}  // namespace tovaru::shell
