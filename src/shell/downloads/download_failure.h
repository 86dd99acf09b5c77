#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovaru::shell {

// Why a download did not land, in the terms the user is told.
enum class DownloadFailure {
    disk_full,       // no space left, or the user's quota used up
    too_large,       // larger than the file system takes in one file
    no_permission,   // the folder (or the file system) refuses to be written
    folder_missing,  // the Downloads folder is not there and cannot be made
    network,         // the connection failed before the file was complete
    cancelled,       // the user cancelled it
    blocked,         // it waited, and the user blocked the page's downloads
    other,
};

// Whether the user ended it (a cancel, a Block): no failure to report.
constexpr bool ended_by_the_user(DownloadFailure why) {
    return why == DownloadFailure::cancelled || why == DownloadFailure::blocked;
}

// A system error number, as file operations report it, as a failure.
DownloadFailure failure_from_errno(int error);

// How the engine reports a failed download. It does not pass on the system
// error behind a failed write, only its text.
enum class EngineFailure { network, cancelled_by_user, destination, other };

// The engine's report as a failure. For a destination error the folder's
// real state comes first: `folder_errno` is what folder_condition found.
// Only when the folder is there, writable and not full does the message
// count (see errno_named_in), and then not where it names a missing file or
// folder: with the folder there, that is a file of the download that went
// missing (removed by someone else), which is no reason the user can act on.
DownloadFailure failure_from_engine(EngineFailure failure, std::string_view message, int folder_errno);

// The system error whose text (strerror, in the process's own language,
// which the engine's worker shares) the message contains, among those a
// write to a download folder can meet; nullopt when none is there.
std::optional<int> errno_named_in(std::string_view message);

// Looks at a download folder after a failed write: ENOENT when it is gone
// (or not a folder), EACCES when it cannot be written, ENOSPC when it has no
// room left (no free block or no free file entry for the user), 0 when it
// looks fine.
int folder_condition(const std::string& folder);

}  // namespace tovaru::shell
