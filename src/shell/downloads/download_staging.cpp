#include "shell/downloads/download_staging.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "shell/downloads/download_numbering.h"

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

std::optional<std::string> create_staging_file(const std::string& destination) {
    gchar* folder = g_path_get_dirname(destination.c_str());
    // A new account may have no Downloads folder yet; as in a browser, the
    // first download makes it rather than failing.
    g_mkdir_with_parents(folder, 0755);
    // A short name of its own, so that a destination name at the file
    // system's length limit still leaves room for it.
    gchar* pattern = g_strdup_printf("%s/.tovaru-XXXXXX.part", folder);
    g_free(folder);
    // The mode leaves the user's umask in charge, as for any other new file.
    int fd = g_mkstemp_full(pattern, O_RDWR | O_CLOEXEC, 0666);
    std::optional<std::string> staging;
    if (fd >= 0) {
        close(fd);
        staging = pattern;
    }
    g_free(pattern);
    return staging;
}

std::optional<std::string> move_into_place(const std::string& staging, const std::string& destination) {
    Move first = move_if_free(staging, destination);
    if (first == Move::moved) return destination;
    if (first == Move::failed) return std::nullopt;

    // Two downloads of one name started together are both given the same
    // free name; the one that finishes second lands beside the first.
    const std::filesystem::path place(destination);
    const std::string folder = place.parent_path().string();
    const std::string name = place.filename().string();
    NameParts parts = split_at_last_dot(name);
    for (int number = kFirstAlternative; number <= kLastAlternative; ++number) {
        std::string candidate = folder + "/" + numbered_name(parts, number);
        Move next = move_if_free(staging, candidate);
        if (next == Move::moved) return candidate;
        if (next == Move::failed) return std::nullopt;
    }
    return move_to_unique_name(staging, folder, name);
}

}  // namespace tovaru::shell
