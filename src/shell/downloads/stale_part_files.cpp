// The start-up clean-up of part files that killed runs left behind
// (declared in download_staging.h).

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "base/unique_fd.h"
#include "shell/downloads/download_staging.h"
#include "shell/downloads/part_file_hold.h"

namespace tovaru::shell {

namespace {

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What a file must carry besides our name.
enum class MarkNeeded {
    ours,              // our mark, for a file that has nothing else to prove it ours
    ours_where_kept,   // our mark, unless the file system keeps none
    nothing,           // no mark: the download's dead lock file vouches for it
};

// Opens the entry `name` of the folder open at `folder_fd`, locked, when it
// is a file of ours whose download has ended. Every check is made on one
// open descriptor of the file.
UniqueFd open_if_dead(int folder_fd, const char* name, MarkNeeded mark, struct stat& info) {
    struct stat listed {};
    // Nothing but a regular file is even opened: not a link, which could
    // lead elsewhere, nor a device or pipe, which an open could disturb.
    if (fstatat(folder_fd, name, &listed, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(listed.st_mode)) return {};
    // For writing, which the lock needs (and which a kept file, read-only,
    // refuses unless we are root: the mode is checked again below).
    UniqueFd file(openat(folder_fd, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) return {};
    if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    // The user's own, and not a finished download kept after a failed move.
    if (info.st_uid != geteuid() || (info.st_mode & S_IWUSR) == 0) return {};
    // A running download, here or in another instance, holds this lock.
    if (!lock_part_file(file.get())) return {};
    switch (part_file_mark(file.get())) {
        case PartFileMark::marked:
            break;
        case PartFileMark::unsupported:
            if (mark == MarkNeeded::ours) return {};
            break;
        case PartFileMark::unmarked:
            if (mark != MarkNeeded::nothing) return {};
            break;
    }
    return file;
}

// Unlinking goes by name, so the name must still be the file's that passed
// the checks. What is left is the moment between this look and the unlink,
// in which a rename could put another file under the name. Only a writer of
// our own names does that: the engine, finishing the very download this file
// belonged to (its part file moved onto the staging name), and a dead
// download's file is what would be removed either way.
bool remove_if_still(int folder_fd, const char* name, const struct stat& info) {
    struct stat now {};
    if (fstatat(folder_fd, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(now, info)) return false;
    return unlinkat(folder_fd, name, 0) == 0;
}

bool remove_if_dead(int folder_fd, const std::string& name, MarkNeeded mark) {
    struct stat info {};
    UniqueFd file = open_if_dead(folder_fd, name.c_str(), mark, info);
    return file && remove_if_still(folder_fd, name.c_str(), info);
}

// The files of one download, by the token of their names.
struct Group {
    std::string lock_file;
    std::vector<std::string> others;
};

std::size_t remove_dead_group(int folder_fd, const Group& group) {
    std::size_t removed = 0;
    if (group.lock_file.empty()) {
        // Without a lock file to vouch for them, each goes on its own mark.
        for (const std::string& name : group.others) removed += remove_if_dead(folder_fd, name, MarkNeeded::ours);
        return removed;
    }
    // Held locked while the rest goes: a download cannot start under this
    // token meanwhile, and a running one holds it, which keeps its files
    // here, however new and unmarked.
    struct stat info {};
    UniqueFd lock = open_if_dead(folder_fd, group.lock_file.c_str(), MarkNeeded::ours_where_kept, info);
    if (!lock) return 0;
    for (const std::string& name : group.others) removed += remove_if_dead(folder_fd, name, MarkNeeded::nothing);
    removed += remove_if_still(folder_fd, group.lock_file.c_str(), info);
    return removed;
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
    std::map<std::string, Group> groups;
    std::vector<std::string> earlier;
    while (dirent* entry = readdir(listing)) {
        const auto parsed = parse_part_file_name(entry->d_name);
        if (!parsed) continue;
        if (parsed->earlier_pattern) {
            earlier.emplace_back(entry->d_name);
        } else if (parsed->kind == PartFileName::Kind::lock) {
            groups[parsed->token].lock_file = entry->d_name;
        } else {
            groups[parsed->token].others.emplace_back(entry->d_name);
        }
    }
    std::size_t removed = 0;
    // Files of earlier versions, which made no lock files, go by our mark
    // alone: where the file system keeps none, they stay.
    for (const std::string& name : earlier) removed += remove_if_dead(at, name, MarkNeeded::ours);
    for (const auto& [token, group] : groups) removed += remove_dead_group(at, group);
    closedir(listing);
    return removed;
}

}  // namespace tovaru::shell
