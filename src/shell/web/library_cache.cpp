#include "shell/web/library_cache.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cstdlib>
#include <optional>

#include "base/launch_environment.h"

namespace tovaru::shell {

namespace {

constexpr const char* kCacheVariable = "XDG_CACHE_HOME";

// Set once the libraries have their own folder.
std::optional<std::string>& user_folder_before_redirect() {
    static std::optional<std::string> folder;
    return folder;
}

}  // namespace

CacheFolders cache_folders(const std::string& user_home, const char* xdg_cache_home,
                           const std::string& identifier) {
    CacheFolders folders;
    folders.user = xdg_cache_home && xdg_cache_home[0] ? std::string(xdg_cache_home) : user_home + "/.cache";
    folders.app = folders.user + "/" + identifier;
    folders.libraries = folders.app + "/libraries";
    return folders;
}

void give_libraries_a_cache_of_their_own(const std::string& identifier) {
    if (user_folder_before_redirect()) return;
    const CacheFolders folders = cache_folders(g_get_home_dir(), std::getenv(kCacheVariable), identifier);
    // The engine would hand bubblewrap the relative path as it is; such a
    // setting is outside the XDG rules, and nothing is moved for it.
    if (!g_path_is_absolute(folders.libraries.c_str())) return;
    // The engine binds the folder only if it exists when a web process
    // starts. If it cannot be made, the web processes still see none of the
    // user's cache: their libraries just keep no cache.
    g_mkdir_with_parents(folders.libraries.c_str(), 0700);
    user_folder_before_redirect() = folders.user;
    set_for_app_only(kCacheVariable, folders.libraries);
}

std::string user_cache_folder() {
    if (const auto& folder = user_folder_before_redirect()) return *folder;
    return g_get_user_cache_dir();
}

}  // namespace tovaru::shell
