/*
 * Each case drives a real DownloadList through a short script and compares, line by line, what
 * DownloadSpeech gives for the changes the list reports. The list passes every change to a Spoken
 * observer, which keeps the lines that are not empty. The cases turn on the burst: it opens with
 * the first running download and closes when none is running. The opening is spoken once, ends are
 * spoken as they come, and the closing line may carry a tally of the finished and failed ones.
 */
#include "shell/downloads/download_speech.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovaru::shell {
namespace {

// Records what a window would say while a list reports its downloads.
struct Spoken : DownloadObserver {
    // English texts, since the expected lines below are written out in English.
    DownloadSpeech speech{download_texts(Language::english)};
    std::vector<std::string> lines;
    void download_changed(const Download& download) override {
        // An empty line means that the change has nothing to say, as when a second download starts
        // within a burst. Keeping it would shift the lines compared below.
        if (auto line = speech.on_change(download); !line.empty()) lines.push_back(line);
    }
};

TEST(DownloadSpeech, ABurstsStartAndEveryEndAreAnnounced) {
    struct Case {
        const char* what;
        // Compared whole and in order, so an extra announcement fails a case just as a missing one
        // does.
        std::vector<std::string> expected;
        // A plain function pointer: the scripts capture nothing and can reach only the list they
        // are given.
        void (*run)(DownloadList&);
    };
    const Case cases[] = {
        {"one finishes",
         {"Downloading \u201Creport.pdf\u201D", "\u201Creport.pdf\u201D downloaded"},
         [](DownloadList& list) { list.finished(list.start("main", "report.pdf", {}), "/d/report.pdf"); }},
        {"one fails",
         {"Downloading \u201Ca.zip\u201D", "a.zip: connection lost"},
         [](DownloadList& list) {
             list.failed(list.start("main", "a.zip", {}), "main", "a.zip", DownloadFailure::network,
                         "a.zip: connection lost");
         }},
        {"one lands under another name than it started with",
         {"Downloading \u201Csame.bin\u201D", "\u201Csame (2).bin\u201D downloaded"},
         [](DownloadList& list) { list.finished(list.start("main", "same.bin", {}), "/d/same (2).bin"); }},
        {"three overlap, one fails: each end as it comes, the last with the tally",
         {"Downloading \u201Ca\u201D", "\u201Ca\u201D downloaded", "b: disk full.",
          "\u201Cc\u201D downloaded. 2 downloads finished, 1 failed"},
         [](DownloadList& list) {
             // Here a and b overlap, and c starts before b ends, so something runs throughout and
             // "Downloading" is heard for a alone. The tally waits for c, the last to end: a and c
             // finished, b failed.
             auto a = list.start("main", "a", {});
             auto b = list.start("main", "b", {});
             list.finished(a, "/d/a");
             auto c = list.start("main", "c", {});
             list.failed(b, "main", "b", DownloadFailure::disk_full, "b: disk full.");
             list.finished(c, "/d/c");
         }},
        {"a failure that never started, amid a burst, is heard and counted",
         {"Downloading \u201Ca\u201D", "b: no folder.",
          "\u201Ca\u201D downloaded. 1 download finished, 1 failed"},
         [](DownloadList& list) {
             auto a = list.start("main", "a", {});
             // Id 0 stands for a download that has no entry from start(). It still counts as the
             // one failure in the tally that a's end brings.
             list.failed(0, "main", "b", DownloadFailure::folder_missing, "b: no folder.");
             list.finished(a, "/d/a");
         }},
        {"one that never started, alone: its reason only",
         {"b: no folder."},
         [](DownloadList& list) {
             // Nothing is running, so there is no burst to sum up and no tally follows the reason.
             list.failed(0, "main", "b", DownloadFailure::folder_missing, "b: no folder.");
         }},
        {"many fail: each, then how many",
         {"Downloading \u201Ca\u201D", "a: lost.", "b: lost.", "c: lost. 3 downloads failed"},
         [](DownloadList& list) {
             auto a = list.start("main", "a", {});
             auto b = list.start("main", "b", {});
             auto c = list.start("main", "c", {});
             list.failed(a, "main", "a", DownloadFailure::network, "a: lost.");
             list.failed(b, "main", "b", DownloadFailure::network, "b: lost.");
             // The message already ends with a full stop, so the tally follows after a space.
             // After "downloaded" or "cancelled", which have none, the stop is added.
             list.failed(c, "main", "c", DownloadFailure::network, "c: lost.");
         }},
        {"a cancel is heard by its name",
         {"Downloading \u201Ca\u201D", "\u201Ca\u201D cancelled"},
         [](DownloadList& list) {
             // The message passed here is not what is spoken: a cancel has its own wording, made
             // from the name.
             list.failed(list.start("main", "a", {}), "main", "a", DownloadFailure::cancelled,
                         "a: cancelled");
         }},
        {"a finish while another runs, then that one cancelled",
         {"Downloading \u201Cbig.iso\u201D", "\u201Creport.pdf\u201D downloaded",
          "\u201Cbig.iso\u201D cancelled. 1 download finished"},
         [](DownloadList& list) {
             auto big = list.start("main", "big.iso", {});
             // This one starts and ends while big.iso runs, so it gets neither a start line nor a
             // tally. Its finish is counted in the line for big.iso, where the cancel itself adds
             // to neither number.
             list.finished(list.start("main", "report.pdf", {}), "/d/report.pdf");
             list.failed(big, "main", "big.iso", DownloadFailure::cancelled, "big.iso: cancelled");
         }},
        {"only cancels: no tally",
         {"Downloading \u201Ca\u201D", "\u201Ca\u201D cancelled", "\u201Cb\u201D cancelled"},
         [](DownloadList& list) {
             auto a = list.start("main", "a", {});
             auto b = list.start("main", "b", {});
             list.failed(a, "main", "a", DownloadFailure::cancelled, "a: cancelled");
             // The burst closes here with nothing finished and nothing failed, so there is no
             // count to give.
             list.failed(b, "main", "b", DownloadFailure::cancelled, "b: cancelled");
         }},
        {"held ones say nothing while they wait; allowed, they start a burst of their own",
         {"Downloading \u201Cfirst\u201D", "\u201Cfirst\u201D downloaded", "Downloading \u201Cb\u201D",
          "\u201Cb\u201D downloaded", "\u201Cc\u201D downloaded. 2 downloads finished"},
         [](DownloadList& list) {
             auto first = list.start("main", "first", {});
             auto b = list.wait("main", "b", {});
             auto c = list.wait("main", "c", {});
             // Waiting downloads do not keep a burst open: first ends its burst although b and c
             // are still held, and it ends alone, without a tally.
             list.finished(first, "/d/first");
             // Being allowed counts as a start. b opens the new burst and is announced; c joins it
             // silently, and the tally of 2 leaves out first.
             list.allowed(b, "b", {});
             list.allowed(c, "c", {});
             list.finished(b, "/d/b");
             list.finished(c, "/d/c");
         }},
        {"blocked ones end without a word of their own (the Block says it) and are no failure",
         {"Downloading \u201Cfirst\u201D", "\u201Cfirst\u201D downloaded. 1 download finished"},
         [](DownloadList& list) {
             auto first = list.start("main", "first", {});
             auto b = list.wait("main", "b", {});
             auto c = list.wait("main", "c", {});
             // A block in the middle of first's burst is silent and adds no failure, so the tally
             // that follows names one finished download only.
             list.failed(b, "main", "b", DownloadFailure::blocked, "b: blocked");
             list.finished(first, "/d/first");
             // By now no burst is open, and this block is silent as well.
             list.failed(c, "main", "c", DownloadFailure::blocked, "c: blocked");
         }},
        {"two bursts are two pairs",
         {"Downloading \u201Ca\u201D", "\u201Ca\u201D downloaded", "Downloading \u201Cb\u201D",
          "\u201Cb\u201D downloaded"},
         [](DownloadList& list) {
             // The first download has ended before the second starts, so each has its own start
             // line and no count carries over.
             list.finished(list.start("main", "a", {}), "/d/a");
             list.finished(list.start("main", "b", {}), "/d/b");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list and a new observer for each case, because the speech keeps its burst counts
        // from one change to the next.
        DownloadList list;
        Spoken spoken;
        list.add_observer(spoken);
        c.run(list);
        EXPECT_EQ(spoken.lines, c.expected);
    }
}

}  // namespace
}  // namespace tovaru::shell
