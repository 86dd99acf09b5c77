#include "shell/download_staging.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tovaru::shell {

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

bool move_into_place(const std::string& staging, const std::string& destination) {
    int moved = renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // File systems without RENAME_NOREPLACE: a hard link also refuses an
        // existing name atomically.
        moved = link(staging.c_str(), destination.c_str());
        if (moved != 0 && (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS)) {
            // Neither (FAT, some FUSE file systems): look, then move. Only a
            // file created in between the two steps could be replaced.
            struct stat existing;
            const bool free = lstat(destination.c_str(), &existing) != 0 && errno == ENOENT;
            moved = free ? rename(staging.c_str(), destination.c_str()) : -1;
        }
    }
    g_unlink(staging.c_str());
    return moved == 0;
}

}  // namespace tovaru::shell
