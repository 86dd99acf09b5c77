/*
 * Checks how the download folder is found: the XDG_DOWNLOAD_DIR entry of user-dirs.dirs when it is
 * usable, otherwise Downloads in the home folder. The first tests run the whole lookup through the
 * environment and a temporary home, while the table hands text and a home path straight to
 * configured_download_folder. HOME and XDG_CONFIG_HOME belong to the whole process, so the
 * environment tests must not run at the same time in one process.
 */
#include "shell/downloads/download_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/download_test_support.h"

namespace tovaru {
namespace {
using namespace shell;

namespace fs = std::filesystem;
using testing::TemporaryHome;

TEST(DownloadFolder, EmptyHomeFallsBackToTheUserDatabase) {
    TemporaryHome home;  // restores HOME afterwards
    setenv("HOME", "", 1);
    passwd* entry = getpwuid(getuid());
    // Both conditions come before the comparisons: the entry is read below, and an empty pw_dir
    // would leave no home to fall back to.
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->pw_dir[0], '\0');
    // Keep a user-dirs file of the real account out of the way.
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    EXPECT_EQ(find_user_home(), std::string(entry->pw_dir));
    EXPECT_EQ(find_download_folder(), join_path(entry->pw_dir, "Downloads"));
}

TEST(DownloadFolder, ConfiguredXdgFolderIsUsed) {
    TemporaryHome home;
    home.write_user_dirs(
        "# This file is written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n"
        "XDG_DOWNLOAD_DIR=\"$HOME/ダウンロード\"\n");
    // The comment line and the desktop entry are passed over, $HOME becomes the temporary home,
    // and the UTF-8 name comes back unchanged.
    EXPECT_EQ(find_download_folder(), (home.path() / "ダウンロード").string());
}

TEST(DownloadFolder, XdgConfigHomeLocatesTheUserDirsFile) {
    TemporaryHome home;
    // This lies outside .config, so only the variable can lead the lookup to the file.
    auto config = home.path() / "config-elsewhere";
    fs::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Incoming\"\n";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // $HOME inside the file still means the home folder, not the folder that holds the file.
    EXPECT_EQ(find_download_folder(), (home.path() / "Incoming").string());
    // A relative XDG_CONFIG_HOME is not valid and is ignored.
    setenv("XDG_CONFIG_HOME", "config-elsewhere", 1);
    EXPECT_EQ(find_download_folder(), (home.path() / "Downloads").string());
}

TEST(DownloadFolder, UnreadableUserDirsFallsBackToDownloads) {
    TemporaryHome home;
    fs::create_directories(home.path() / ".config" / "user-dirs.dirs");  // a folder, not a file
    EXPECT_EQ(find_download_folder(), (home.path() / "Downloads").string());
    // The folder has to go first, because mkfifo fails when the path already exists.
    fs::remove(home.path() / ".config" / "user-dirs.dirs");
    // Opening a FIFO to read normally waits for a writer, and none comes here, so a plain blocking
    // open would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((home.path() / ".config" / "user-dirs.dirs").c_str(), 0600), 0);
    EXPECT_EQ(find_download_folder(), (home.path() / "Downloads").string()) << "a FIFO must not block";
}

struct UserDirsCase {
    // This also becomes part of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    const char* text;
    std::optional<std::string> folder;
};

// A value counts only if it is quoted, with nothing after the closing quote, and is absolute or
// starts with $HOME as a whole word. The home folder itself counts as no setting, with or without
// a trailing slash. The last assignment decides even when it is malformed: a good $HOME/a followed
// by oops gives nullopt, not /h/me/a.
const UserDirsCase kUserDirsCases[] = {
    {"home_relative", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads2\"\n", "/h/me/Downloads2"},
    {"nested_with_trailing_slash", "XDG_DOWNLOAD_DIR=\"$HOME/a/b/\"", "/h/me/a/b"},
    {"absolute", "XDG_DOWNLOAD_DIR=\"/data/dl\"\n", "/data/dl"},
    {"escaped_quote", "XDG_DOWNLOAD_DIR=\"$HOME/say \\\"hi\\\"\"\n", "/h/me/say \"hi\""},
    {"spaces_around_equals_and_crlf", "  XDG_DOWNLOAD_DIR = \"$HOME/x\"\r\n", "/h/me/x"},
    {"last_assignment_wins", "XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"\n", "/h/me/b"},
    {"home_itself_is_disabled", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n", std::nullopt},
    {"home_bare", "XDG_DOWNLOAD_DIR=\"$HOME\"\n", std::nullopt},
    {"absolute_home", "XDG_DOWNLOAD_DIR=\"/h/me/\"\n", std::nullopt},
    {"relative_path", "XDG_DOWNLOAD_DIR=\"Downloads\"\n", std::nullopt},
    {"other_variable_prefix", "XDG_DOWNLOAD_DIR=\"$HOMEX/dl\"\n", std::nullopt},
    {"unquoted", "XDG_DOWNLOAD_DIR=$HOME/dl\n", std::nullopt},
    {"unterminated", "XDG_DOWNLOAD_DIR=\"$HOME/dl\n", std::nullopt},
    {"trailing_garbage", "XDG_DOWNLOAD_DIR=\"$HOME/dl\" x\n", std::nullopt},
    {"last_is_malformed", "XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=oops\n", std::nullopt},
    {"commented_out", "# XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n", std::nullopt},
    {"similar_name_only", "XDG_DOWNLOAD_DIRS=\"$HOME/dl\"\nXDG_MUSIC_DIR=\"$HOME/m\"\n", std::nullopt},
    {"empty_file", "", std::nullopt},
};

class UserDirsTest : public ::testing::TestWithParam<UserDirsCase> {};

TEST_P(UserDirsTest, ReadsTheDownloadEntry) {
    const UserDirsCase& c = GetParam();
    EXPECT_EQ(configured_download_folder(c.text, "/h/me"), c.folder);
}

INSTANTIATE_TEST_SUITE_P(Table, UserDirsTest, ::testing::ValuesIn(kUserDirsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovaru
