#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "shell/downloads/download_staging.h"
#include "shell/downloads/part_file_hold.h"
#include "support/temp_folder.h"

namespace tovaru::shell {
namespace {

namespace fs = std::filesystem;

std::size_t entries(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A download as it runs: its lock file and staging file held, and the
// engine's two files as the engine has just made them, unlocked and
// unmarked until the download hears of them.
StagingFile running_download(const std::string& folder) {
    StagingFile staging = create_staging_file(folder + "/report.pdf");
    EXPECT_TRUE(staging.path);
    if (!staging.path) return staging;
    // The engine replaces the staging file with one of its own.
    fs::remove(*staging.path);
    std::ofstream(*staging.path) << "";
    std::ofstream(engine_part_file(*staging.path)) << "half";
    return staging;
}

// The same download once its run was killed: nothing holds anything.
std::string dead_download(const std::string& folder) {
    StagingFile staging = running_download(folder);
    staging.hold.hold(*staging.path);
    staging.hold.hold(engine_part_file(*staging.path));
    return staging.path.value_or("");
}

// A file that earlier versions made: marked as ours, and unlocked, as its
// lock went with the run.
std::string dead_earlier_part_file(const std::string& path) {
    std::ofstream(path) << "half";
    PartFileHold hold;
    EXPECT_TRUE(hold.hold(path)) << path;
    return path;
}

// A name with our token's shape: one that a dead download's files had.
std::string name_of_ours(const std::string& folder) {
    const std::string staging = dead_download(folder);
    const std::string name = fs::path(staging).filename();
    fs::remove(staging);
    fs::remove(engine_part_file(staging));
    fs::remove(staging_lock_file(staging));
    return name;
}

// The clean-up removes the files of a download only when they prove to be
// ours and dead. Each case lays its files in a fresh folder; a running
// download holds its files in `live` while the clean-up runs.
TEST(StalePartFiles, OnlyOurDeadDownloadsAreRemoved) {
    struct Case {
        const char* name;
        std::function<void(const std::string& folder, StagingFile& live)> lay;
        std::size_t removed;
    };
    const Case cases[] = {
        {"dead_download", [](auto& folder, auto&) { dead_download(folder); }, 3},
        {"dead_lock_file_alone",
         [](auto& folder, auto&) {
             const std::string staging = dead_download(folder);
             fs::remove(staging);
             fs::remove(engine_part_file(staging));
         },
         1},
        // The engine's new files, not yet held: the lock file keeps them.
        {"running_download_with_the_engines_new_files",
         [](auto& folder, auto& live) { live = running_download(folder); }, 0},
        {"dead_earlier_part_file",
         [](auto& folder, auto&) { dead_earlier_part_file(folder + "/.tovaru-a1B2c3.part"); }, 1},
        {"dead_earlier_engine_part_file",
         [](auto& folder, auto&) { dead_earlier_part_file(folder + "/.tovaru-a1B2c3.part.wkdownload"); }, 1},
        {"look_alike_of_the_user",
         [](auto& folder, auto&) { std::ofstream(folder + "/.tovaru-backup.part") << "the user's"; }, 0},
        {"look_alike_with_a_lock_file",
         [](auto& folder, auto&) {
             std::ofstream(folder + "/.tovaru-0123456789abcdef.lock") << "";
             std::ofstream(folder + "/.tovaru-0123456789abcdef.part") << "the user's";
         },
         0},
        {"marked_but_not_our_name",
         [](auto& folder, auto&) { dead_earlier_part_file(folder + "/report.pdf"); }, 0},
        {"kept_after_a_failed_move",
         [](auto& folder, auto&) {
             const std::string staging = dead_download(folder);
             fs::remove(engine_part_file(staging));
             EXPECT_TRUE(keep_staging_file(staging));
             remove_staging_lock_file(staging);
         },
         0},
        {"link_named_like_ours",
         [](auto& folder, auto&) {
             fs::create_symlink(dead_earlier_part_file(folder + "/elsewhere"),
                                folder + "/" + name_of_ours(folder));
         },
         0},
        {"folder_named_like_ours",
         [](auto& folder, auto&) {
             const std::string inside = folder + "/" + name_of_ours(folder);
             fs::create_directory(inside);
             dead_earlier_part_file(inside + "/.tovaru-In5ide.part");
         },
         0},
        {"pipe_named_like_ours",
         [](auto& folder, auto&) {
             EXPECT_EQ(mkfifo((folder + "/" + name_of_ours(folder)).c_str(), 0600), 0);
         },
         0},
    };
    for (const auto& c : cases) {
        testing::TempFolder folder;
        StagingFile live;
        c.lay(folder.path(), live);
        const std::size_t before = entries(folder.path());
        EXPECT_EQ(remove_stale_staging_files(folder.path()), c.removed) << c.name;
        EXPECT_EQ(entries(folder.path()), before - c.removed) << c.name << ": nothing else is touched";
    }
}

// A dead download of ours that belongs to someone else stays: the clean-up
// removes only the user's own files.
TEST(StalePartFiles, AnotherUsersPartFileStays) {
    // Only root can give a file away.
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    testing::TempFolder folder;
    const std::string staging = dead_download(folder.path());
    for (const std::string& file : {staging, engine_part_file(staging), staging_lock_file(staging)})
        ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    EXPECT_EQ(remove_stale_staging_files(folder.path()), 0u);
    EXPECT_TRUE(fs::exists(staging));
}

// The downloads follow a Downloads folder that is a symbolic link, so the
// clean-up follows it too.
TEST(StalePartFiles, ALinkedFolderIsCleanedInsideItsTarget) {
    testing::TempFolder folder;
    fs::create_directory(folder / "target");
    fs::create_directory_symlink(folder / "target", folder / "Downloads");
    const std::string staging = dead_download(folder / "target");
    std::ofstream(folder / "target/.tovaru-backup.part") << "the user's";
    EXPECT_EQ(remove_stale_staging_files(folder / "Downloads"), 3u);
    EXPECT_FALSE(fs::exists(staging));
    EXPECT_TRUE(fs::exists(folder / "target/.tovaru-backup.part"));
    EXPECT_EQ(remove_stale_staging_files(folder / "no such folder"), 0u);
}

// Where the file system keeps no marks (ramfs here, as on some network and
// removable file systems), only the lock file and the name's token speak for
// a download: a running one's new files and the user's look-alikes stay,
// and a dead one goes. Runs in a child with a mount namespace of its own.
TEST(StalePartFiles, AFolderWithoutMarksKeepsWhatIsNotProvenDead) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a ramfs needs root";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::TempFolder folder(testing::TempFolder::SharedWithDeathTests{"TOVARU_TEST_RAMFS_FOLDER"});
    EXPECT_EXIT(
        {
            const bool mounted = unshare(CLONE_NEWNS) == 0 &&
                                 mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                                 mount("none", folder.path().c_str(), "ramfs", 0, nullptr) == 0;
            if (!mounted) {
                std::cerr << "no ramfs";
                std::exit(2);
            }
            const std::string dir = folder.path();
            StagingFile live = running_download(dir);
            std::ofstream(dir + "/.tovaru-backup.part") << "the user's";
            dead_earlier_part_file(dir + "/.tovaru-a1B2c3.part");
            const std::string dead = dead_download(dir);
            UniqueFd probe(open(dead.c_str(), O_RDONLY | O_CLOEXEC));
            const bool no_marks = part_file_mark(probe.get()) == PartFileMark::unsupported;
            const std::size_t removed = remove_stale_staging_files(dir);
            const bool kept = fs::exists(*live.path) && fs::exists(engine_part_file(*live.path)) &&
                              fs::exists(staging_lock_file(*live.path)) &&
                              fs::exists(dir + "/.tovaru-backup.part") &&
                              fs::exists(dir + "/.tovaru-a1B2c3.part");
            std::cerr << "no marks " << no_marks << ", removed " << removed << ", kept " << kept;
            std::exit(no_marks && removed == 3 && kept && !fs::exists(dead) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "no marks 1, removed 3, kept 1");
}

}  // namespace
}  // namespace tovaru::shell
