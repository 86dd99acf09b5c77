// The start-up clean-up of part files that killed runs left behind
// (declared in download_staging.h).

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/unique_fd.h"
#include "shell/downloads/download_staging.h"
#include "shell/downloads/part_file_hold.h"

namespace tovaru::shell {

namespace {

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the entry `name` of the folder open at `folder_fd` when it is a
// part file of ours whose download has ended. Every check is made on one
// open descriptor of the file, and the name is removed only while it still
// names that file.
bool remove_if_stale(int folder_fd, const char* name) {
    struct stat listed {};
    // Nothing but a regular file is even opened: not a link, which could
    // lead elsewhere, nor a device or pipe, which an open could disturb.
    if (fstatat(folder_fd, name, &listed, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(listed.st_mode)) return false;
    // For writing, which the lock needs (and which a kept file, read-only,
    // refuses unless we are root: the mode is checked again below).
    UniqueFd file(openat(folder_fd, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) return false;
    struct stat info {};
    if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // The user's own, and not a finished download kept after a failed move.
    if (info.st_uid != geteuid() || (info.st_mode & S_IWUSR) == 0) return false;
    // A running download, here or in another instance, holds this lock.
    if (!lock_part_file(file.get())) return false;
    // A file of this name that we did not mark is the user's (or one the
    // engine has only just made, which its download marks once it hears of
    // it). Where marks cannot be kept, the name has to do.
    if (part_file_mark(file.get()) == PartFileMark::unmarked) return false;
    // Unlinking goes by name, so the name must still be this file's. What
    // is left is the moment between this look and the unlink, in which a
    // rename could put another file under the name. Only a writer of our own
    // names does that: the engine, finishing the very download this file
    // belonged to (its part file moved onto the staging name), and a dead
    // download's file is what would be removed either way. A running
    // download's files are never at risk: their lock was refused above.
    struct stat now {};
    if (fstatat(folder_fd, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(now, info)) return false;
    return unlinkat(folder_fd, name, 0) == 0;
}

}  // namespace

std::size_t remove_stale_staging_files(const std::string& folder) {
    // A Downloads folder that is a symbolic link is followed, as the
    // downloads themselves follow it; from then on everything is asked
    // relative to the descriptor of the folder it led to, so that a name
    // swapped for a link meanwhile cannot lead the removal anywhere else.
    UniqueFd folder_fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* listing = folder_fd ? fdopendir(folder_fd.get()) : nullptr;
    if (!listing) return 0;
    // The listing owns the descriptor from here on.
    const int at = folder_fd.release();
    std::size_t removed = 0;
    while (dirent* entry = readdir(listing)) {
        if (is_part_file_name(entry->d_name) && remove_if_stale(at, entry->d_name)) ++removed;
    }
    closedir(listing);
    return removed;
}

}  // namespace tovaru::shell
