/*
 * Checks how the cache folders are built from the home folder, the XDG_CACHE_HOME value and the
 * app's identifier, with the values passed in rather than read from the environment.
 */
#include "shell/web/library_cache.h"

#include <gtest/gtest.h>

namespace tovaru::shell {
namespace {

struct FoldersCase {
    const char* name;
    const char* xdg_cache_home;
    const char* user;
};

// The app's own folder must stay where earlier runs kept the HTTP cache.
const FoldersCase kFoldersCases[] = {
    {"unset", nullptr, "/home/u/.cache"},
    {"empty_counts_as_unset", "", "/home/u/.cache"},
    {"set", "/var/cache/u", "/var/cache/u"},
};

class CacheFoldersCase : public testing::TestWithParam<FoldersCase> {};

TEST_P(CacheFoldersCase, LibrariesInsideTheAppsOwn) {
    // With no XDG value the user's folder is /home/u/.cache, the app's lies inside it and
    // libraries inside that; a set value replaces /home/u/.cache alone.
    const CacheFolders folders = cache_folders("/home/u", GetParam().xdg_cache_home, "io.quendo.tovaru");
    EXPECT_EQ(folders.user, GetParam().user);
    EXPECT_EQ(folders.app, std::string(GetParam().user) + "/io.quendo.tovaru");
    EXPECT_EQ(folders.libraries, std::string(GetParam().user) + "/io.quendo.tovaru/libraries");
}

INSTANTIATE_TEST_SUITE_P(Users, CacheFoldersCase, testing::ValuesIn(kFoldersCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tovaru::shell
