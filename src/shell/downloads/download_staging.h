#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tovaru::shell {

// Downloads are written to a staging file of ours beside their destination
// and moved into place only when complete, and only if nothing has appeared
// at the destination meanwhile. The engine, asked to write to an existing
// path without overwriting, fails the download and deletes that path, the
// user's own file included; it never sees the real destination this way.

// The staging file made for a download, or why none could be made.
struct StagingFile {
    std::optional<std::string> path;
    // The system error when there is no path: ENOENT when the folder is
    // missing and could not be made, else that of the failed creation.
    int error = 0;
};

// Creates an empty staging file in the destination's folder (hidden, with a
// unique name of our own pattern), making the folder first when it is
// missing.
StagingFile create_staging_file(const std::string& destination);

// Whether a file name is one that create_staging_file makes.
bool is_staging_file_name(std::string_view name);

// A finished download that could not be moved into place stays where it is,
// under its staging name, and is marked as kept (its write permission is
// taken away) so that the clean-up below never takes it for an unfinished
// one. Returns false when the mark could not be set.
bool keep_staging_file(const std::string& staging);

// Removes the staging files that a run which ended mid-download left in
// `folder`, and the engine's own part files beside them (the staging name
// and ".wkdownload"): only regular files of ours, by name pattern and owner,
// and only unfinished ones (still writable). Nothing else in the folder is touched,
// and nothing below it. Returns how many were removed. Must not run while
// this process or another instance may be downloading into the folder.
std::size_t remove_stale_staging_files(const std::string& folder);

// Moves the finished staging file to the destination, or, when something is
// there by now (another download of the same name that finished first, a
// file the user made), to the first free "stem (n)extension" after it, n
// from 2 to 999, and past those to "stem (random)extension". Each check and
// its move are one atomic step, so nothing is ever written over. Returns
// where the file landed; nullopt when it could not be moved (the folder
// refuses new names), in which case the staging file is left as it is:
// finished data is never deleted.
std::optional<std::string> move_into_place(const std::string& staging, const std::string& destination);

}  // namespace tovaru::shell
