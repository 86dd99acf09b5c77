/*
 * These tests work on real files in a temporary folder and follow a download from its staging file
 * to its final name. create_staging_file makes the hidden file beside the destination together
 * with a lock file, the helper staged() fills it, and move_into_place gives it the wanted name or
 * the next free one. Contents and the number of folder entries are checked after moves, so that an
 * overwritten or leftover file shows. The last test covers which names parse_part_file_name takes
 * for staging, engine part or lock files.
 */
#include "shell/downloads/download_staging.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_folder.h"

namespace tovaru::shell {
namespace {

std::string read_file(const std::string& path) {
    // A file that cannot be opened reads as an empty string, so a comparison with real contents
    // fails instead of throwing.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

size_t entries(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// Returns the path of a filled staging file, or an empty string after a recorded failure:
// EXPECT_TRUE does not stop the helper, hence the fallbacks below.
std::string staged(const testing::TempFolder& folder, const std::string& bytes) {
    auto staging = create_staging_file(folder / "report.pdf").path;
    EXPECT_TRUE(staging);
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before any move.
    std::ofstream(staging.value_or(folder / "missing")) << bytes;
    // The lock file matters to the clean-up only; the download removes it
    // once its file has moved, so that the moves below are counted alone.
    if (staging) remove_staging_lock_file(*staging);
    return staging.value_or("");
}

TEST(DownloadStaging, MovesTheFinishedFileIntoAFreePlace) {
    testing::TempFolder folder;
    auto staging = staged(folder, "downloaded");
    EXPECT_EQ(std::filesystem::path(staging).parent_path(), folder.path());
    EXPECT_EQ(move_into_place(staging, folder / "report.pdf"), folder / "report.pdf");
    EXPECT_EQ(read_file(folder / "report.pdf"), "downloaded");
    // One entry means that the staging name is gone and the file was not left under both names.
    EXPECT_EQ(entries(folder.path()), 1u);
}

// What is at the destination by the time the download is complete (the
// user's file, or a same-name download that finished first) stays as it is,
// and the finished bytes land under the next free name.
TEST(DownloadStaging, ATakenDestinationLeavesBothFilesWhole) {
    struct Case {
        const char* name;
        int taken_up_to;  // "report.pdf", then "report (2).pdf" .. up to this number
        const char* lands_as;
    };
    const Case cases[] = {
        {"destination_taken", 1, "report (2).pdf"},
        {"first_alternatives_taken", 3, "report (4).pdf"},
    };
    for (const auto& c : cases) {
        testing::TempFolder folder;
        std::ofstream(folder / "report.pdf") << "the user's file";
        // Starts at 2 because report.pdf, made above, counts as the first. With taken_up_to at 1
        // the loop makes nothing; with 3 it makes (2) and (3), and the download lands as (4).
        for (int n = 2; n <= c.taken_up_to; ++n)
            std::ofstream(folder / ("report (" + std::to_string(n) + ").pdf"));
        auto staging = staged(folder, "downloaded");
        EXPECT_EQ(move_into_place(staging, folder / "report.pdf"), folder / c.lands_as) << c.name;
        EXPECT_EQ(read_file(folder / "report.pdf"), "the user's file") << c.name;
        EXPECT_EQ(read_file(folder / c.lands_as), "downloaded") << c.name;
        // The files that were there plus the one that landed: 3 + 1 = 4 in the second case.
        EXPECT_EQ(entries(folder.path()), static_cast<size_t>(c.taken_up_to) + 1) << c.name;
    }
}

TEST(DownloadStaging, PastTheLastNumberAUniqueNameIsMade) {
    testing::TempFolder folder;
    std::ofstream(folder / "report.pdf");
    // Fills every numbered form up to 999, which makes 999 files together with the plain
    // report.pdf.
    for (int n = 2; n <= 999; ++n) std::ofstream(folder / ("report (" + std::to_string(n) + ").pdf"));
    auto staging = staged(folder, "downloaded");
    auto landed = move_into_place(staging, folder / "report.pdf");
    ASSERT_TRUE(landed);
    EXPECT_EQ(std::filesystem::path(*landed).parent_path(), folder.path());
    // Only the start of the name is checked, since what follows is made unique and cannot be known
    // here.
    EXPECT_TRUE(std::filesystem::path(*landed).filename().string().starts_with("report ("));
    EXPECT_EQ(read_file(*landed), "downloaded");
    // The 999 taken names and the landed file; a staging file left behind would make it 1001.
    EXPECT_EQ(entries(folder.path()), 1000u);
}

TEST(DownloadStaging, AMoveThatFailsKeepsTheFinishedBytes) {
    testing::TempFolder folder;
    auto staging = staged(folder, "downloaded");
    // The folder "gone" does not exist and the move does not create it, unlike create_staging_file
    // in the next test.
    EXPECT_EQ(move_into_place(staging, folder / "gone/report.pdf"), std::nullopt);
    EXPECT_EQ(read_file(staging), "downloaded");
}

TEST(DownloadStaging, AMissingFolderIsMadeFirst) {
    testing::TempFolder folder;
    auto staging = create_staging_file(folder / "Downloads/report.pdf").path;
    ASSERT_TRUE(staging);
    EXPECT_EQ(std::filesystem::path(*staging).parent_path(), folder / "Downloads");
    const auto parsed = parse_part_file_name(std::filesystem::path(*staging).filename().string());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->kind, PartFileName::Kind::staging);
    // staged() is not used here, so the lock file made along with the staging file is still in
    // place.
    EXPECT_TRUE(std::filesystem::exists(staging_lock_file(*staging)));
}

TEST(DownloadStaging, AFolderThatCannotBeMadeHasNoStagingFileAndSaysItIsMissing) {
    testing::TempFolder folder;
    // A regular file holds the folder's name, so the folder cannot be created.
    std::ofstream(folder / "Downloads") << "a file where the folder should be";
    auto staging = create_staging_file(folder / "Downloads/report.pdf");
    EXPECT_EQ(staging.path, std::nullopt);
    // The error is the one for a missing folder, even though something does exist under that name.
    EXPECT_EQ(staging.error, ENOENT);
}

// Our names carry a token whose last digits check the others, so that no
// name a user gives a file passes for ours; earlier versions' names are
// known as such (and the clean-up wants our mark on them).
TEST(DownloadStaging, OnlyOurOwnPatternIsAPartFileName) {
    testing::TempFolder folder;
    const auto staging = create_staging_file(folder / "report.pdf").path;
    ASSERT_TRUE(staging);
    const std::string name = std::filesystem::path(*staging).filename();
    // The 16 characters after the prefix are taken from a name just made, because a valid token
    // cannot be written by hand: the made-up 0123456789abcdef below is refused.
    const std::string token = name.substr(std::string(".tovaru-").size(), 16);
    using Kind = PartFileName::Kind;
    struct Case {
        std::string name;
        std::optional<Kind> kind;
        bool earlier;
    };
    // The earlier pattern takes exactly six characters, so "a1B2c3" and even "backup" pass, while
    // five or seven do not. It has no lock form. Case, the leading dot and the very end of the
    // name all count.
    const Case cases[] = {
        {name, Kind::staging, false},
        {name + ".wkdownload", Kind::engine_part, false},
        {".tovaru-" + token + ".lock", Kind::lock, false},
        {".tovaru-a1B2c3.part", Kind::staging, true},
        {".tovaru-a1B2c3.part.wkdownload", Kind::engine_part, true},
        {".tovaru-backup.part", Kind::staging, true},
        {".tovaru-a1B2c3.lock", std::nullopt, false},
        {".tovaru-0123456789abcdef.part", std::nullopt, false},
        {".tovaru-" + token.substr(0, 15) + ".part", std::nullopt, false},
        {".tovaru-a1B2c.part.wkdownload", std::nullopt, false},
        {".tovaru-a1B2c34.part", std::nullopt, false},
        {"tovaru-a1B2c3.part", std::nullopt, false},
        {".tovaru-a1B2c3.part.txt", std::nullopt, false},
        {".tovaru-a1B2c3.PART", std::nullopt, false},
        {"report.pdf.part", std::nullopt, false},
        {".tovaru-a/B2c3.part", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_part_file_name(c.name);
        // ASSERT leaves the test on a mismatch, so the lines below never read a result that is not
        // there.
        ASSERT_EQ(parsed.has_value(), c.kind.has_value()) << c.name;
        if (!parsed) continue;
        EXPECT_EQ(parsed->kind, *c.kind) << c.name;
        EXPECT_EQ(parsed->earlier_pattern, c.earlier) << c.name;
    }
}

}  // namespace
}  // namespace tovaru::shell
