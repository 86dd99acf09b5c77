#include "desktop/download_naming/download_placement.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "shell/downloads/download_folder.h"
#include "support/download_test_support.h"
#include "support/fake_shell.h"

namespace tovaru {
namespace {

namespace fs = std::filesystem;
using testing::FakeApp;
using testing::TemporaryHome;

Url url_of(const char* text) {
    auto parsed = Url::parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(*Url::parse("https://tovaru.test/"));
}

// A request as the shell makes it: the download folder and its names, from
// the file system.
std::string request(const std::string& proposed_path, const char* url = "https://tovaru.test/files/x") {
    DownloadPlacement placement(std::make_shared<FakeApp>());
    const auto folder = shell::find_download_folder();
    shell::FolderNames names(folder.value_or(""));
    return placement.on_requested(shell::DownloadRequested{url_of(url), proposed_path, folder, &names});
}

// A folder holding the given names, of the usual name limit: the handler's
// choice needs nothing more.
class NamesHeld : public shell::DownloadFolderNames {
public:
    explicit NamesHeld(std::vector<std::string> names, std::size_t limit = 255)
        : m_names(names.begin(), names.end()), m_limit(limit) {}
    bool taken(const std::string& name) override { return m_names.contains(name); }
    std::size_t name_limit() override { return m_limit; }

private:
    std::set<std::string> m_names;
    std::size_t m_limit;
};

constexpr const char* kFolder = "/home/u/Downloads";

// The engine proposes its own folder; only the final component counts.
std::string proposal(const std::string& name) { return "/engine/folder/" + name; }

struct PlacementCase {
    const char* name;
    std::string proposed_path;
    const char* url;
    // Entries already in the Downloads folder.
    std::vector<std::string> present;
    std::string expected_name;
};

std::vector<std::string> numbered_x_up_to_999() {
    std::vector<std::string> names{"x"};
    for (int n = 2; n <= 999; ++n) names.push_back("x (" + std::to_string(n) + ")");
    return names;
}

const char* kFileUrl = "https://tovaru.test/files/x";

const PlacementCase kPlacementCases[] = {
    {"colon_and_question_mark", proposal("a:b?.txt"), kFileUrl, {}, "a_b_.txt"},
    {"tab_and_line_feed", proposal("a\tb\nc.txt"), kFileUrl, {}, "a_b_c.txt"},
    // "/" is one of the nine too, but it always splits the path first.
    {"other_eight_punctuation", proposal("2\\3:4*5?6\"7<8>9|"), kFileUrl, {}, "2_3_4_5_6_7_8_9_"},
    {"three_question_marks", proposal("???"), kFileUrl, {}, "___"},
    {"del_and_c1_controls", proposal("a\u007Fb\u0085c\u009Fd\u00A0e"), kFileUrl, {}, "a_b_c_d\u00A0e"},
    {"invalid_utf8_becomes_replacement", proposal("a\xff-\xe6\x97.txt"), kFileUrl, {}, "a\uFFFD-\uFFFD.txt"},
    {"spaces_kept", proposal("  report .pdf  "), kFileUrl, {}, "  report .pdf  "},
    {"japanese", proposal("請求書 2026年.pdf"), kFileUrl, {}, "請求書 2026年.pdf"},
    {"accented_and_emoji", proposal("Café résumé 📄.txt"), kFileUrl, {}, "Café résumé 📄.txt"},
    {"numbered_proposal_free", proposal("report (1).pdf"), kFileUrl, {}, "report (1).pdf"},
    {"numbered_proposal_taken",
     proposal("report (1).pdf"),
     kFileUrl,
     {"report (1).pdf"},
     "report (1) (2).pdf"},
    {"taken_after_cleaning", proposal("a:b.txt"), kFileUrl, {"a_b.txt"}, "a_b (2).txt"},
    {"numbering_skips_taken",
     proposal("report.pdf"),
     kFileUrl,
     {"report.pdf", "report (2).pdf"},
     "report (3).pdf"},
    {"taken_by_a_folder", proposal("data"), kFileUrl, {"data"}, "data (2)"},
    {"two_dots", proposal("archive.tar.gz"), kFileUrl, {"archive.tar.gz"}, "archive.tar (2).gz"},
    {"no_dot", proposal("README"), kFileUrl, {"README"}, "README (2)"},
    {"leading_dot_only", proposal(".env"), kFileUrl, {".env"}, ".env (2)"},
    {"url_segment_undecoded", "", "https://tovaru.test/files/%E5%A0%B1.pdf", {}, "%E5%A0%B1.pdf"},
    {"proposal_ends_in_slash", "/engine/folder/", "https://tovaru.test/files/r.csv?x=1", {}, "r.csv"},
    {"url_ending_in_slash", "", "https://tovaru.test/files/", {}, "tovaru-download"},
    {"url_segment_cleaned", "", "https://tovaru.test/files/a:b|c", {}, "a_b_c"},
    {"data_url", "", "data:text/plain,hello/world.txt", {}, "tovaru-download"},
    {"blob_url", "", "blob:https://tovaru.test/3f2a-11", {}, "tovaru-download"},
    {"all_numbers_taken", proposal("x"), kFileUrl, numbered_x_up_to_999(), "x"},
    // Longer than the folder's 255-byte names: cut, with room for " (999)".
    {"name_over_the_limit",
     proposal(std::string(796, 'a') + ".pdf"),
     kFileUrl,
     {},
     std::string(245, 'a') + ".pdf"},
    {"shortened_name_taken",
     proposal(std::string(796, 'a') + ".pdf"),
     kFileUrl,
     {std::string(245, 'a') + ".pdf"},
     std::string(245, 'a') + " (2).pdf"},
    // "." and ".." would name the folder itself or its parent: not names.
    {"dot_dot_falls_back_to_url", proposal(".."), "https://tovaru.test/files/report.pdf", {}, "report.pdf"},
    {"dot_falls_back_to_url", proposal("."), "https://tovaru.test/files/report.pdf", {}, "report.pdf"},
    {"dot_dot_everywhere", "..", "https://tovaru.test/a/..", {}, "tovaru-download"},
    {"dot_dot_and_data_url", proposal(".."), "data:,x", {}, "tovaru-download"},
    {"three_dots_is_a_name", proposal("..."), kFileUrl, {}, "..."},
};

class DownloadPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(DownloadPlacementTest, ChoosesCleanFreeName) {
    const PlacementCase& c = GetParam();
    NamesHeld names(c.present);
    EXPECT_EQ(choose_download_destination(c.proposed_path, url_of(c.url), kFolder, names),
              std::string(kFolder) + "/" + c.expected_name);
}

// A folder that takes shorter names gets shorter names, with room for the
// number.
TEST(DownloadPlacement, ShortensToTheFoldersOwnLimit) {
    NamesHeld names({}, 20);
    EXPECT_EQ(choose_download_destination(proposal("quarterly-report-2026.pdf"), url_of(kFileUrl), "", names),
              "quarterly-.pdf");
}

INSTANTIATE_TEST_SUITE_P(Table, DownloadPlacementTest, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what counts as free ------------------------------------------------------

// The engine neither writes through a dangling link nor leaves it alone: it
// fails with "File exists" and deletes the link. So the link counts as taken.
TEST(DownloadPlacement, DanglingLinkCountsAsTaken) {
    TemporaryHome home;
    fs::create_directories(home.downloads());
    fs::create_symlink(home.path() / "missing-target", home.downloads() / "file.txt");
    EXPECT_EQ(request(proposal("file.txt")), (home.downloads() / "file (2).txt").string());
    EXPECT_FALSE(fs::exists(home.path() / "missing-target"));
}

TEST(DownloadPlacement, LinkToAnExistingFileCountsAsTaken) {
    TemporaryHome home;
    auto target = home.add_file("elsewhere.txt");
    fs::create_directories(home.downloads());
    fs::create_symlink(target, home.downloads() / "file.txt");
    EXPECT_EQ(request(proposal("file.txt")), (home.downloads() / "file (2).txt").string());
}

TEST(DownloadPlacement, UnreadableFolderCountsAsFree) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads folders without permission; see NotADirectory";
    TemporaryHome home;
    home.add_file("Downloads/file.txt");
    fs::permissions(home.downloads(), fs::perms::none);
    EXPECT_EQ(request(proposal("file.txt")), (home.downloads() / "file.txt").string());
}

// A status query that fails for a reason other than absence (here ENOTDIR,
// which also hits root) counts as free.
TEST(DownloadPlacement, StatusFailureOtherThanAbsenceCountsAsFree) {
    TemporaryHome home;
    auto regular_file = home.add_file("not-a-folder");
    setenv("HOME", regular_file.c_str(), 1);
    EXPECT_EQ(request(proposal("file.txt")), (regular_file / "Downloads" / "file.txt").string());
}

TEST(DownloadPlacement, ConfiguredXdgFolderReceivesTheDownload) {
    TemporaryHome home;
    home.write_user_dirs("XDG_DOWNLOAD_DIR=\"$HOME/ダウンロード\"\n");
    home.add_file("ダウンロード/a.txt");
    EXPECT_EQ(request(proposal("a.txt")), (home.path() / "ダウンロード" / "a (2).txt").string());
    EXPECT_FALSE(fs::exists(home.downloads()));
}

TEST(DownloadPlacement, NoFolderGivesTheBareName) {
    // The bare name is relative to the working directory, which has no such
    // entry.
    NamesHeld names(std::vector<std::string>{});
    EXPECT_EQ(choose_download_destination(proposal("a:b.txt"), url_of(kFileUrl), "", names), "a_b.txt");
}

// The handler's question goes to the folder the shell looked in: a taken
// name there is numbered, and the folder is left as it was.
TEST(DownloadPlacement, AsksTheShellsFolderAndCreatesNothing) {
    TemporaryHome home;
    home.add_file("Downloads/report.pdf");
    EXPECT_EQ(request(proposal("report.pdf")), (home.downloads() / "report (2).pdf").string());
    EXPECT_EQ(std::distance(fs::directory_iterator(home.downloads()), fs::directory_iterator()), 1);
}

TEST(DownloadPlacement, WithoutTheShellsAnswersNothingCountsAsTaken) {
    DownloadPlacement placement(std::make_shared<FakeApp>());
    EXPECT_EQ(
        placement.on_requested(shell::DownloadRequested{url_of(kFileUrl), proposal("a.txt"), "/d", nullptr}),
        "/d/a.txt");
}

// ---- finished downloads -------------------------------------------------------

TEST(DownloadFinished, SuccessWithPathShowsTheCanonicalFile) {
    TemporaryHome home;
    auto file = home.add_file("Downloads/report.pdf");
    auto app = std::make_shared<FakeApp>();
    DownloadPlacement placement(app);

    std::string roundabout = (home.path() / "Downloads" / ".." / "Downloads" / "." / "report.pdf").string();
    placement.on_finished(shell::DownloadFinished{url_of(kFileUrl), true, roundabout});
    EXPECT_EQ(app->shown_files, std::vector<std::string>{fs::canonical(file).string()});
}

TEST(DownloadFinished, NothingWithoutSuccessOrPath) {
    TemporaryHome home;
    auto file = home.add_file("Downloads/report.pdf");
    auto app = std::make_shared<FakeApp>();
    DownloadPlacement placement(app);

    placement.on_finished(shell::DownloadFinished{url_of(kFileUrl), false, file.string()});
    placement.on_finished(shell::DownloadFinished{url_of(kFileUrl), true, std::nullopt});
    placement.on_finished(
        shell::DownloadFinished{url_of(kFileUrl), true, (home.downloads() / "gone").string()});
    placement.on_finished(shell::DownloadFinished{url_of(kFileUrl), true, ""});
    EXPECT_TRUE(app->shown_files.empty());
}

}  // namespace
}  // namespace tovaru
