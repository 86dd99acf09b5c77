#include "shell/downloads/download_staging.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "shell/downloads/download_folder.h"
#include "shell/downloads/download_numbering.h"
#include "shell/downloads/free_name.h"

namespace tovaru::shell {

namespace {

enum class Move { moved, taken, failed };

// Moves `staging` to `destination` only if nothing is there.
Move move_if_free(const std::string& staging, const std::string& destination) {
    if (renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return Move::moved;
    if (errno == EEXIST) return Move::taken;
    if (errno != EINVAL && errno != ENOSYS) return Move::failed;
    // File systems without RENAME_NOREPLACE: a hard link also refuses an
    // existing name atomically.
    if (link(staging.c_str(), destination.c_str()) == 0) {
        g_unlink(staging.c_str());
        return Move::moved;
    }
    if (errno == EEXIST) return Move::taken;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return Move::failed;
    // Neither (FAT, some FUSE file systems): look, then move. Only a file
    // created in between the two steps could be replaced.
    struct stat existing;
    if (lstat(destination.c_str(), &existing) == 0) return Move::taken;
    if (errno != ENOENT) return Move::failed;
    return rename(staging.c_str(), destination.c_str()) == 0 ? Move::moved : Move::failed;
}

// Past the numbered names: a name made unique by the system, which no
// other download can take at the same moment.
std::optional<std::string> move_to_unique_name(const std::string& staging, const std::string& folder,
                                               const std::string& name) {
    const std::string room = " (XXXXXX)";
    NameParts parts = split_at_last_dot(shorten_name(name, file_name_limit(folder), room.size()));
    std::string path = folder + "/" + parts.stem + room + parts.extension;
    int fd = g_mkstemp_full(path.data(), O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) return std::nullopt;
    close(fd);
    // The empty file just made is ours to replace.
    if (rename(staging.c_str(), path.c_str()) != 0) {
        g_unlink(path.c_str());
        return std::nullopt;
    }
    return path;
}

}  // namespace

namespace {

constexpr std::string_view kStagingPrefix = ".tovaru-";
constexpr std::string_view kStagingSuffix = ".part";
constexpr std::size_t kStagingUniquePart = 6;  // the XXXXXX that mkstemp fills
// The engine writes a download to a file of this suffix beside the
// destination it was given, and renames it onto the destination when done.
constexpr std::string_view kEnginePartSuffix = ".wkdownload";

}  // namespace

StagingFile create_staging_file(const std::string& destination) {
    const std::filesystem::path parent = std::filesystem::path(destination).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    // A new account may have no Downloads folder yet; as in a browser, the
    // first download makes it rather than failing.
    if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
        const int error = errno;
        // Running out of room is said as such; anything else that stops
        // the folder from being made leaves it missing.
        return {std::nullopt, error == ENOSPC || error == EDQUOT ? error : ENOENT, {}};
    }
    // A short name of its own, so that a destination name at the file
    // system's length limit still leaves room for it.
    std::string pattern = folder + "/";
    pattern += kStagingPrefix;
    pattern += "XXXXXX";
    pattern += kStagingSuffix;
    // The mode leaves the user's umask in charge, as for any other new file.
    int fd = g_mkstemp_full(pattern.data(), O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) return {std::nullopt, errno, {}};
    StagingFile made{pattern, 0, {}};
    // Marked and locked from the start: should this run be killed before the
    // engine has made its own files, this one is still known as ours and
    // dead.
    made.hold.hold(UniqueFd(fd));
    return made;
}

bool is_staging_file_name(std::string_view name) {
    if (name.size() != kStagingPrefix.size() + kStagingUniquePart + kStagingSuffix.size()) return false;
    if (!name.starts_with(kStagingPrefix) || !name.ends_with(kStagingSuffix)) return false;
    for (char c : name.substr(kStagingPrefix.size(), kStagingUniquePart))
        if (!g_ascii_isalnum(c)) return false;
    return true;
}

std::string engine_part_file(const std::string& staging) {
    return staging + std::string(kEnginePartSuffix);
}

bool is_part_file_name(std::string_view name) {
    if (name.ends_with(kEnginePartSuffix)) name.remove_suffix(kEnginePartSuffix.size());
    return is_staging_file_name(name);
}

bool keep_staging_file(const std::string& staging) {
    struct stat info {};
    if (stat(staging.c_str(), &info) != 0) return false;
    return chmod(staging.c_str(), info.st_mode & 07555) == 0;
}

std::optional<std::string> move_into_place(const std::string& staging, const std::string& destination) {
    // The handler's choice stands while it is free. Two downloads of one
    // name started together are both given the same free name; the one that
    // finishes second lands beside the first, numbered by the handler's own
    // rule.
    const std::filesystem::path place(destination);
    const std::string folder = place.parent_path().string();
    bool refused = false;
    const auto landed =
        claim_free_name_for_placement(place.filename().string(), [&](const std::string& name) {
            switch (move_if_free(staging, join_path(folder, name))) {
                case Move::moved:
                    return NameClaim::claimed;
                case Move::taken:
                    return NameClaim::taken;
                case Move::failed:
                    break;
            }
            refused = true;
            return NameClaim::failed;
        });
    if (landed) return join_path(folder, *landed);
    if (refused) return std::nullopt;
    return move_to_unique_name(staging, folder, place.filename().string());
}

}  // namespace tovaru::shell
