#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "shell/downloads/download_staging.h"
#include "shell/downloads/part_file_hold.h"
#include "support/temp_folder.h"

namespace tovaru::shell {
namespace {

namespace fs = std::filesystem;

// A part file as a killed run leaves it: marked as ours, and unlocked, as
// its lock went with the run.
std::string dead_part_file(const std::string& path) {
    std::ofstream(path) << "half";
    PartFileHold hold;
    EXPECT_TRUE(hold.hold(path)) << path;
    return path;
}

// The clean-up removes a part file only when it proves to be ours (our name
// and our mark) and dead (nobody holds its lock), and is a regular file of
// the user's that was not kept. Each case lays one entry in a fresh folder;
// a running download holds its files in `live` while the clean-up runs.
TEST(StalePartFiles, OnlyOurDeadPartFilesAreRemoved) {
    struct Case {
        const char* name;
        std::function<std::string(const testing::TempFolder&, PartFileHold& live)> lay;  // the entry's name
        bool removed;
    };
    const Case cases[] = {
        {"dead_staging_file",
         [](auto& folder, auto&) {
             return fs::path(dead_part_file(folder / ".tovaru-a1B2c3.part")).filename();
         },
         true},
        {"dead_engine_part_file",
         [](auto& folder, auto&) {
             return fs::path(dead_part_file(folder / ".tovaru-a1B2c3.part.wkdownload")).filename();
         },
         true},
        {"running_download",
         [](auto& folder, auto& live) {
             EXPECT_TRUE(live.hold(dead_part_file(folder / ".tovaru-a1B2c3.part")));
             return std::string(".tovaru-a1B2c3.part");
         },
         false},
        {"look_alike_of_the_user",
         [](auto& folder, auto&) {
             std::ofstream(folder / ".tovaru-backup.part") << "the user's";
             return std::string(".tovaru-backup.part");
         },
         false},
        {"marked_but_not_our_name",
         [](auto& folder, auto&) { return fs::path(dead_part_file(folder / "report.pdf")).filename(); },
         false},
        {"kept_after_a_failed_move",
         [](auto& folder, auto&) {
             auto path = dead_part_file(folder / ".tovaru-a1B2c3.part");
             EXPECT_TRUE(keep_staging_file(path));
             return std::string(".tovaru-a1B2c3.part");
         },
         false},
        {"link_named_like_ours",
         [](auto& folder, auto&) {
             fs::create_symlink(dead_part_file(folder / "elsewhere"), folder / ".tovaru-link00.part");
             return std::string(".tovaru-link00.part");
         },
         false},
        {"folder_named_like_ours",
         [](auto& folder, auto&) {
             fs::create_directory(folder / ".tovaru-dir000.part");
             dead_part_file(folder / ".tovaru-dir000.part/.tovaru-In5ide.part");
             return std::string(".tovaru-dir000.part");
         },
         false},
        {"pipe_named_like_ours",
         [](auto& folder, auto&) {
             EXPECT_EQ(mkfifo((folder / ".tovaru-pipe00.part").c_str(), 0600), 0);
             return std::string(".tovaru-pipe00.part");
         },
         false},
    };
    for (const auto& c : cases) {
        testing::TempFolder folder;
        PartFileHold live;
        const std::string name = c.lay(folder, live);
        const auto before = std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator());
        EXPECT_EQ(remove_stale_staging_files(folder.path()), c.removed ? 1u : 0u) << c.name;
        EXPECT_EQ(fs::exists(fs::symlink_status(folder / name)), !c.removed) << c.name;
        const auto after = std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator());
        EXPECT_EQ(after, before - (c.removed ? 1 : 0)) << c.name << ": nothing else is touched";
    }
}

// A dead part file of ours that belongs to someone else stays: the
// clean-up removes only the user's own files.
TEST(StalePartFiles, AnotherUsersPartFileStays) {
    // Only root can give a file away.
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    testing::TempFolder folder;
    const auto path = dead_part_file(folder / ".tovaru-a1B2c3.part");
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    EXPECT_EQ(remove_stale_staging_files(folder.path()), 0u);
    EXPECT_TRUE(fs::exists(path));
}

// The downloads follow a Downloads folder that is a symbolic link, so the
// clean-up follows it too.
TEST(StalePartFiles, ALinkedFolderIsCleanedInsideItsTarget) {
    testing::TempFolder folder;
    fs::create_directory(folder / "target");
    fs::create_directory_symlink(folder / "target", folder / "Downloads");
    dead_part_file(folder / "target/.tovaru-a1B2c3.part");
    std::ofstream(folder / "target/.tovaru-backup.part") << "the user's";
    EXPECT_EQ(remove_stale_staging_files(folder / "Downloads"), 1u);
    EXPECT_FALSE(fs::exists(folder / "target/.tovaru-a1B2c3.part"));
    EXPECT_TRUE(fs::exists(folder / "target/.tovaru-backup.part"));
    EXPECT_EQ(remove_stale_staging_files(folder / "no such folder"), 0u);
}

// A live download's files: its own staging file from the start, then the
// engine's files, each held once the engine has made them. What lands is
// unmarked, and once let go, a file's lock is free again.
TEST(PartFileHold, LocksAndMarksUntilLetGo) {
    testing::TempFolder folder;
    StagingFile staging = create_staging_file(folder / "report.pdf");
    ASSERT_TRUE(staging.path);
    EXPECT_EQ(staging.hold.count(), 1u);
    auto lockable = [](const std::string& path) {
        UniqueFd file(open(path.c_str(), O_RDWR | O_CLOEXEC));
        return file && lock_part_file(file.get());
    };
    auto mark_of = [](const std::string& path) {
        UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        return part_file_mark(file.get());
    };
    EXPECT_FALSE(lockable(*staging.path));
    EXPECT_EQ(mark_of(*staging.path), PartFileMark::marked);
    EXPECT_EQ(remove_stale_staging_files(folder.path()), 0u);

    std::ofstream(engine_part_file(*staging.path)) << "data";
    EXPECT_TRUE(staging.hold.hold(engine_part_file(*staging.path)));
    EXPECT_FALSE(staging.hold.hold(folder / "no such file"));
    EXPECT_FALSE(lockable(engine_part_file(*staging.path)));

    staging.hold.unmark();
    EXPECT_EQ(mark_of(engine_part_file(*staging.path)), PartFileMark::unmarked);
    staging.hold.release();
    EXPECT_TRUE(lockable(engine_part_file(*staging.path)));
}

}  // namespace
}  // namespace tovaru::shell
