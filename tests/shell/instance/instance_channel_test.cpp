/*
 * Checks where an application's channel socket is placed and which folders are turned down. The
 * application name becomes a file name, and the path is built in the runtime folder if that is
 * private, else in a temp subfolder that carries the uid. The tests lay out real folders with
 * chosen modes, owners or types and look at the path that comes back, or at its absence.
 */
#include "shell/instance/instance_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_folder.h"

namespace tovaru::shell {
namespace {

using testing::TempFolder;

constexpr uid_t kOtherUid = 65534;

mode_t mode_of(const std::string& path) {
    // Zeroed, so that a path lstat cannot read gives 0. As lstat does not follow links, a symbolic
    // link gives 0 too.
    struct stat info {};
    lstat(path.c_str(), &info);
    return S_ISDIR(info.st_mode) ? info.st_mode & 07777 : 0;
}

TEST(InstanceChannel, SocketNameTurnsDotsAndHyphensIntoUnderscores) {
    EXPECT_EQ(channel_socket_name("io.quendo.tovaru"), "io_quendo_tovaru.sock");
    EXPECT_EQ(channel_socket_name("a-b.c"), "a_b_c.sock");
}

TEST(InstanceChannel, UsesAPrivateRuntimeFolder) {
    TempFolder runtime;
    chmod(runtime.path().c_str(), 0700);
    EXPECT_EQ(resolve_channel_path("io.quendo.tovaru", runtime.path(), "/unused", geteuid()),
              runtime / "io_quendo_tovaru.sock");
}

TEST(InstanceChannel, FallsBackToAPrivateTempFolderWithTheUidInItsName) {
    TempFolder runtime, temp;
    chmod(runtime.path().c_str(), 0755);  // readable by others: not a runtime folder we trust
    const std::string folder = temp / ("io_quendo_tovaru-" + std::to_string(geteuid()));

    // The values are an empty one, a folder open to others and a relative path. The temp folder
    // made in the first round is still there in the next two, which also shows that an existing
    // private folder is taken again.
    for (const std::string& runtime_dir : {std::string(), runtime.path(), std::string("relative/dir")}) {
        SCOPED_TRACE(runtime_dir);
        EXPECT_EQ(resolve_channel_path("io.quendo.tovaru", runtime_dir, temp.path(), geteuid()),
                  folder + "/io_quendo_tovaru.sock");
        EXPECT_EQ(mode_of(folder), 0700u);
    }
}

TEST(InstanceChannel, RefusesATempFolderThatIsNotPrivate) {
    TempFolder temp;
    const std::string folder = temp / ("app-" + std::to_string(geteuid()));

    mkdir(folder.c_str(), 0755);
    EXPECT_FALSE(resolve_channel_path("app", "", temp.path(), geteuid())) << "open to others";

    rmdir(folder.c_str());
    // The target is itself private, so only the link can be the ground for refusal.
    mkdir((temp / "elsewhere").c_str(), 0700);
    symlink((temp / "elsewhere").c_str(), folder.c_str());
    EXPECT_FALSE(resolve_channel_path("app", "", temp.path(), geteuid())) << "a symbolic link";

    unlink(folder.c_str());
    close(creat(folder.c_str(), 0600));
    EXPECT_FALSE(resolve_channel_path("app", "", temp.path(), geteuid())) << "a plain file";
}

TEST(InstanceChannel, RefusesFoldersOfAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    TempFolder runtime, temp;
    chmod(runtime.path().c_str(), 0700);
    ASSERT_EQ(chown(runtime.path().c_str(), kOtherUid, kOtherUid), 0);
    const std::string folder = temp / ("app-" + std::to_string(geteuid()));
    mkdir(folder.c_str(), 0700);
    ASSERT_EQ(chown(folder.c_str(), kOtherUid, kOtherUid), 0);

    // Neither the runtime folder nor the temp folder may be used: the other
    // user could replace our socket with theirs.
    EXPECT_FALSE(resolve_channel_path("app", runtime.path(), temp.path(), geteuid()));
}

TEST(InstanceChannel, RefusesAPathTooLongForASocketAddress) {
    TempFolder temp;
    // 120 letters and the suffix exceed the 108 bytes that a Unix socket address holds on Linux.
    EXPECT_FALSE(resolve_channel_path(std::string(120, 'a'), "", temp.path(), geteuid()));
    EXPECT_FALSE(resolve_channel_path("", "", temp.path(), geteuid()));
    EXPECT_FALSE(resolve_channel_path("../x", "", temp.path(), geteuid()));
}

}  // namespace
}  // namespace tovaru::shell
