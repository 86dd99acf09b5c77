/*
 * Exercises the two steps of saving a download on a real temporary folder: a staging file is
 * created beside the target, filled, then moved to its final name. The tests fix what is left on
 * disk when the move succeeds, when the target is occupied and when the folder is missing or
 * cannot be made.
 */
#include "shell/download_staging.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "temp_folder.h"

namespace tovaru::shell {
namespace {

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Counts hidden names too, so a staging file left behind shows up whatever it is called.
size_t entries(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

TEST(DownloadStaging, MovesTheFinishedFileIntoAFreePlace) {
    testing::TempFolder folder;
    auto staging = create_staging_file(folder / "report.pdf");
    ASSERT_TRUE(staging);
    EXPECT_EQ(std::filesystem::path(*staging).parent_path(), folder.path());
    std::ofstream(*staging) << "downloaded";
    EXPECT_TRUE(move_into_place(*staging, folder / "report.pdf"));
    EXPECT_EQ(read_file(folder / "report.pdf"), "downloaded");
    // Only the report remains: the staging name went away with the move.
    EXPECT_EQ(entries(folder.path()), 1u);
}

TEST(DownloadStaging, NeverReplacesWhatIsAlreadyThere) {
    testing::TempFolder folder;
    std::ofstream(folder / "report.pdf") << "the user's file";
    auto staging = create_staging_file(folder / "report.pdf");
    ASSERT_TRUE(staging);
    std::ofstream(*staging) << "downloaded";
    EXPECT_FALSE(move_into_place(*staging, folder / "report.pdf"));
    EXPECT_EQ(read_file(folder / "report.pdf"), "the user's file");
    // A refused move must also clear the staging file, so the count is 1 and not 2.
    EXPECT_EQ(entries(folder.path()), 1u);
}

TEST(DownloadStaging, AMissingFolderIsMadeFirst) {
    testing::TempFolder folder;
    auto staging = create_staging_file(folder / "Downloads/report.pdf");
    ASSERT_TRUE(staging);
    EXPECT_EQ(std::filesystem::path(*staging).parent_path(), folder / "Downloads");
}

TEST(DownloadStaging, AFolderThatCannotBeMadeHasNoStagingFile) {
    testing::TempFolder folder;
    // A plain file holds the folder's name, so creating the directory fails even for a user who
    // may write everywhere.
    std::ofstream(folder / "Downloads") << "a file where the folder should be";
    EXPECT_EQ(create_staging_file(folder / "Downloads/report.pdf"), std::nullopt);
}

}  // namespace
}  // namespace tovaru::shell
