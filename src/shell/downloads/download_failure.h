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
    other,
};

// A system error number, as file operations report it, as a failure.
DownloadFailure failure_from_errno(int error);

// How the engine reports a failed download. It does not pass on the system
// error behind a failed write, only its text.
enum class EngineFailure { network, cancelled_by_user, destination, other };

// The engine's report as a failure. For a destination error the system error
// is recovered from the message (see errno_named_in); when none is named
// there, `folder_errno` is what looking at the folder found (0: nothing).
DownloadFailure failure_from_engine(EngineFailure failure, std::string_view message, int folder_errno);

// The system error whose text (strerror, in the process's own language,
// which the engine's worker shares) the message contains, among those a
// write to a download folder can meet; nullopt when none is there.
std::optional<int> errno_named_in(std::string_view message);

// Looks at a download folder after a failed write: ENOENT when it is gone,
// EACCES when it cannot be written, ENOSPC when it has no room left, 0 when
// it looks fine.
int folder_condition(const std::string& folder);

}  // namespace tovaru::shell
