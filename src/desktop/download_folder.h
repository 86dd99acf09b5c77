#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovaru {

// The user's home folder: $HOME when it is set and not empty, else the home
// recorded for the current user in the user database when that is not empty.
std::optional<std::string> find_home_folder();

// The download folder named by XDG_DOWNLOAD_DIR in the text of a
// user-dirs.dirs file, with "$HOME" standing for `home`. nullopt when the
// text does not set it, sets it in a form we do not read, or points it at the
// home folder itself (which is how xdg-user-dirs marks a disabled folder).
std::optional<std::string> configured_download_folder(std::string_view user_dirs_text,
                                                      const std::string& home);

// Where downloads go: the user's configured XDG download folder, else the
// home folder joined with "Downloads". nullopt when there is no home folder.
// Read afresh on each call, as the environment and the file may change.
std::optional<std::string> find_download_folder();

// `folder` joined with `name`; just `name` when the folder is empty.
std::string join_path(std::string_view folder, std::string_view name);

}  // namespace tovaru
