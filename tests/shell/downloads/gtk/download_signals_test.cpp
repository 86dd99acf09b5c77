#include "shell/downloads/gtk/download_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/unique_fd.h"
#include "shell/downloads/download_folder.h"
#include "shell/downloads/part_file_hold.h"
#include "shell/web/gtk/view_callbacks.h"
#include "support/gtk/live_web_context.h"

namespace tovaru::testing {
namespace {

class RecordingDownloads : public shell::DownloadHandler {
public:
    explicit RecordingDownloads(std::string destination) : m_destination(std::move(destination)) {}
    std::string on_requested(const shell::DownloadRequested& event) override {
        requested.push_back(event);
        return m_destination;
    }
    void on_finished(const shell::DownloadFinished& event) override { finished.push_back(event); }

    std::vector<shell::DownloadRequested> requested;
    std::vector<shell::DownloadFinished> finished;

private:
    std::string m_destination;
};

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class DownloadSignalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tovaru-downloads-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Loads the loopback attachment in a view whose handler picks
    // `destination`, with the download signals connected to the context
    // as the assembly connects them.
    std::shared_ptr<RecordingDownloads> download_to(const std::string& label,
                                                    const std::string& destination) {
        auto& live = LiveWebContext::get();
        static shell::DownloadList list;
        static const bool connected = [&] {
            shell::gtk::connect_download_signals(live.context(),
                                                 {&list, shell::download_texts(Language::english),
                                                  [](const std::string&, shell::WindowMessage) {},
                                                  [](const std::string&, const std::string&) {}});
            return true;
        }();
        (void)connected;
        auto downloads = std::make_shared<RecordingDownloads>(destination);
        auto [window, web_view] = live.open_view();
        shell::gtk::ViewCallbacks callbacks;
        callbacks.label = label;
        callbacks.downloads = downloads;
        shell::gtk::ViewState state(web_view, std::move(callbacks));
        // The user's own load, as a typed address would be.
        const std::string url = live.loopback_origin() + "/download";
        state.consent.user_load(url);
        webkit_web_view_load_uri(web_view, url.c_str());
        EXPECT_TRUE(spin_until([&] { return !downloads->finished.empty(); }));
        gtk_widget_destroy(GTK_WIDGET(window));
        return downloads;
    }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::string m_folder;
};

TEST_F(DownloadSignalsTest, TheHandlerPicksTheDestinationAndHearsOfTheEndWithoutAPath) {
    const std::string destination = m_folder + "/chosen.pdf";
    auto downloads = download_to("download", destination);
    ASSERT_EQ(downloads->requested.size(), 1u);
    EXPECT_EQ(downloads->requested[0].url.str(), LiveWebContext::get().loopback_origin() + "/download");
    EXPECT_EQ(std::filesystem::path(downloads->requested[0].proposed_path).filename(), "report.pdf");
    // The folder the proposal was made in goes to the handler with it.
    EXPECT_EQ(downloads->requested[0].download_folder, shell::find_download_folder());
    ASSERT_EQ(downloads->finished.size(), 1u);
    EXPECT_TRUE(downloads->finished[0].success);
    // Without a path the handler does not show the file in the file manager.
    EXPECT_EQ(downloads->finished[0].final_path, std::nullopt);
    EXPECT_EQ(read_file(destination), kDownloadBody);
    EXPECT_EQ(files(), std::vector<std::string>{"chosen.pdf"});
    // Marked as a part file of ours while it ran; what landed is the user's.
    UniqueFd landed(open(destination.c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(shell::part_file_mark(landed.get()), shell::PartFileMark::unmarked);
}

// The handler's choice can be taken by the time the download is complete
// (here it already is): the user's file stays, and the download lands
// beside it rather than being thrown away.
TEST_F(DownloadSignalsTest, ATakenDestinationIsNeverOverwrittenAndTheDownloadLandsBeside) {
    const std::string destination = m_folder + "/taken.pdf";
    std::ofstream(destination) << "the user's own file";
    auto downloads = download_to("download-taken", destination);
    ASSERT_EQ(downloads->finished.size(), 1u);
    EXPECT_TRUE(downloads->finished[0].success);
    EXPECT_TRUE(std::filesystem::exists(m_folder + "/taken (2).pdf"));
    // Left to itself the engine deletes an existing file when it refuses
    // to overwrite it; the staging file keeps the user's file out of reach.
    EXPECT_EQ(read_file(destination), "the user's own file");
    EXPECT_EQ(read_file(m_folder + "/taken (2).pdf"), kDownloadBody);
    auto names = files();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"taken (2).pdf", "taken.pdf"}));
}

}  // namespace
}  // namespace tovaru::testing
