#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "shell/api/window_options.h"

namespace tovaru::shell {

// The user's home folder: $HOME when it is set and not empty, else the home
// recorded for the current user in the user database when that is not empty.
std::optional<std::string> find_user_home();

// The download folder named by XDG_DOWNLOAD_DIR in the text of a
// user-dirs.dirs file, with "$HOME" standing for `user_home`. nullopt when the
// text does not set it, sets it in a form we do not read, or points it at the
// home folder itself (which is how xdg-user-dirs marks a disabled folder).
std::optional<std::string> configured_download_folder(std::string_view user_dirs_text,
                                                      const std::string& user_home);

// Where downloads go: the user's configured XDG download folder, else the
// home folder joined with "Downloads". nullopt when there is no home folder.
// Read afresh on each call, as the environment and the file may change. The
// one answer for both the shell's proposal and the download handler, so that
// both look for free names in the same folder.
std::optional<std::string> find_download_folder();

// `folder` joined with `name`; just `name` when the folder is empty.
std::string join_path(std::string_view folder, std::string_view name);

// Answers "is this name taken in the folder?" for a free-name search. The
// first question costs one status query (the usual case: the name is free);
// later ones are answered from one listing of the folder, read once, so a
// search through hundreds of numbered names makes no more system calls than
// the folder has pages of entries. An entry counts whatever it is, a
// dangling link included: the engine cannot write through one, and an
// entry of any kind is the user's. A folder that cannot be read (no
// permission, a file where the folder should be) has no names taken; the
// move into place fails there as well.
class FolderNames : public DownloadFolderNames {
public:
    explicit FolderNames(std::string folder);
    bool taken(const std::string& name) override;
    // file_name_limit() of the folder, asked once.
    std::size_t name_limit() override;

private:
    std::string m_folder;
    bool m_asked = false;
    std::optional<std::unordered_set<std::string>> m_listing;
    std::optional<std::size_t> m_name_limit;
};

}  // namespace tovaru::shell
