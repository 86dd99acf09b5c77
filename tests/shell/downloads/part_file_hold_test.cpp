#include "shell/downloads/part_file_hold.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "shell/downloads/download_staging.h"
#include "support/temp_folder.h"

namespace tovaru::shell {
namespace {

// A live download's files: its lock file and staging file from the start,
// then the engine's files, each held once the engine has made them. What
// lands is unmarked, and once let go, a file's lock is free again.
TEST(PartFileHold, LocksAndMarksUntilLetGo) {
    testing::TempFolder folder;
    StagingFile staging = create_staging_file(folder / "report.pdf");
    ASSERT_TRUE(staging.path);
    EXPECT_EQ(staging.hold.count(), 2u);
    auto lockable = [](const std::string& path) {
        UniqueFd file(open(path.c_str(), O_RDWR | O_CLOEXEC));
        return file && lock_part_file(file.get());
    };
    auto mark_of = [](const std::string& path) {
        UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        return part_file_mark(file.get());
    };
    for (const std::string& file : {*staging.path, staging_lock_file(*staging.path)}) {
        EXPECT_FALSE(lockable(file)) << file;
        EXPECT_EQ(mark_of(file), PartFileMark::marked) << file;
    }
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
