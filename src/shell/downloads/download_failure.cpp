/*
 * Turns system error numbers, the engine's error text and the folder's present state into one
 * reason for a failed download. folder_condition takes a number from the folder itself,
 * errno_named_in recovers one from text, and failure_from_engine picks between them before
 * failure_from_errno gives the reason. No state is kept between calls.
 */
#include "shell/downloads/download_failure.h"

#include <glib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace tovaru::shell {

DownloadFailure failure_from_errno(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return DownloadFailure::disk_full;
        case EFBIG:
            return DownloadFailure::too_large;
        case EACCES:
        case EPERM:
        case EROFS:
            return DownloadFailure::no_permission;
        case ENOENT:
        case ENOTDIR:
            return DownloadFailure::folder_missing;
        default:
            return DownloadFailure::other;
    }
}

std::optional<int> errno_named_in(std::string_view message) {
    // Most telling first: a message never names two of these, but a short
    // text could be part of a longer one in some language.
    static constexpr int kCandidates[] = {ENOSPC, EDQUOT, EFBIG, EROFS, EACCES, EPERM, ENOTDIR, ENOENT};
    for (int candidate : kCandidates) {
        const std::string_view text = g_strerror(candidate);
        // An empty text would be found in every message, so it is passed over.
        if (!text.empty() && message.find(text) != std::string_view::npos) return candidate;
    }
    return std::nullopt;
}

DownloadFailure failure_from_engine(EngineFailure failure, std::string_view message, int folder_errno) {
    switch (failure) {
        case EngineFailure::network:
            return DownloadFailure::network;
        case EngineFailure::cancelled_by_user:
            return DownloadFailure::cancelled;
        case EngineFailure::destination: {
            // A full folder (ENOSPC) ends here as disk_full, whatever the message says.
            if (folder_errno != 0) return failure_from_errno(folder_errno);
            const auto error = errno_named_in(message);
            if (!error || *error == ENOENT || *error == ENOTDIR) return DownloadFailure::other;
            return failure_from_errno(*error);
        }
        case EngineFailure::other:
            break;
    }
    return DownloadFailure::other;
}

int folder_condition(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return ENOENT;
    // Making a file in a folder takes search permission as well as write permission.
    if (access(folder.c_str(), W_OK | X_OK) != 0) return EACCES;
    struct statvfs space {};
    // f_bavail leaves out blocks reserved for root. Some file systems report 0 for f_files because
    // they have no fixed number of file entries; without that test they would look full.
    if (statvfs(folder.c_str(), &space) == 0 &&
        (space.f_bavail == 0 || (space.f_files > 0 && space.f_favail == 0)))
        return ENOSPC;
    return 0;
}

}  // namespace tovaru::shell
