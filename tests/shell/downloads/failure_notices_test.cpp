/*
 * A FailureNotices observer on a real DownloadList should post a failure's message only while the
 * failed download's window lacks focus. Finishes, cancels and blocks must post nothing.
 */
#include "shell/downloads/failure_notices.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovaru::shell {
namespace {

struct Posted : Notifier {
    std::vector<std::string> bodies;
    void post(const std::string&, const std::string& body) override { bodies.push_back(body); }
};

TEST(FailureNotices, AFailureIsPostedOnlyWhenItsWindowIsNotFocusedAndNotForACancelOrABlock) {
    Posted posted;
    bool focused = false;
    // The flag is captured by reference, so setting it later in the test changes the answer for
    // the same notices object.
    FailureNotices notices(posted, "Tovaru", [&](const std::string& window) { return window == "main" && focused; });
    DownloadList list;
    list.add_observer(notices);
    list.failed(list.start("main", "a", {}), "main", "a", DownloadFailure::disk_full, "a: disk full");
    list.failed(list.start("main", "b", {}), "main", "b", DownloadFailure::cancelled, "b: cancelled");
    list.finished(list.start("main", "c", {}), "/d/c");
    // Held for the user's answer, then blocked by it: no failure either.
    list.failed(list.wait("main", "h", {}), "main", "h", DownloadFailure::blocked, "h: blocked");
    focused = true;
    list.failed(list.start("main", "d", {}), "main", "d", DownloadFailure::network, "d: connection lost");
    // One comparison covers all five downloads: only the first is a real failure in an unfocused
    // window.
    EXPECT_EQ(posted.bodies, std::vector<std::string>{"a: disk full"});
}

}  // namespace
}  // namespace tovaru::shell
