#include "shell/downloads/finished_notices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovaru::shell {
namespace {

struct Posted : Notifier {
    std::vector<std::string> bodies;
    std::vector<NotificationAction> buttons;
    void post(const std::string& title, const std::string& body) override {
        bodies.push_back(title + ": " + body);
    }
    void post(const std::string& title, const std::string& body, NotificationAction action) override {
        post(title, body);
        buttons.push_back(std::move(action));
    }
};

// Each request to the file manager, with the files it shows.
struct Viewer : FileViewer {
    std::vector<std::vector<std::string>> shown;
    void show_files(const std::vector<std::string>& paths) override { shown.push_back(paths); }
};

TEST(FinishedNotices, OneNoticePerBurstWhileTheWindowIsNotFocused) {
    Posted posted;
    Viewer viewer;
    bool focused = false;
    FinishedNotices notices(posted, viewer, download_texts(Language::english),
                            [&](const std::string&) { return focused; });
    DownloadList list;
    list.add_observer(notices);
    list.finished(list.start("main", "report.pdf", {}), "/d/report.pdf");
    auto a = list.start("main", "a", {});
    auto b = list.start("main", "b", {});
    auto c = list.start("main", "c", {});
    list.finished(a, "/d/a");
    list.failed(b, "main", "b", DownloadFailure::network, "b: lost");
    list.finished(c, "/d/c");
    // Failures alone are FailureNotices' to say.
    list.failed(list.start("main", "x", {}), "main", "x", DownloadFailure::network, "x: lost");
    focused = true;
    list.finished(list.start("main", "seen.pdf", {}), "/d/seen.pdf");
    EXPECT_EQ(posted.bodies, (std::vector<std::string>{"Downloaded: report.pdf", "Downloaded: 2 files"}));
    // Each offers Show in Folder, which shows every file the burst finished,
    // in one request; nothing is shown until the user asks.
    ASSERT_EQ(posted.buttons.size(), 2u);
    EXPECT_EQ(posted.buttons[1].label, "Show in Folder");
    EXPECT_TRUE(viewer.shown.empty());
    posted.buttons[1].run();
    posted.buttons[0].run();
    EXPECT_EQ(viewer.shown, (std::vector<std::vector<std::string>>{{"/d/a", "/d/c"}, {"/d/report.pdf"}}));
}

}  // namespace
}  // namespace tovaru::shell
