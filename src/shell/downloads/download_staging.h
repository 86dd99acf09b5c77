#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "shell/downloads/part_file_hold.h"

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
    // The new file, open, locked and marked as ours: the download keeps it
    // held for as long as it runs.
    PartFileHold hold;
};

// Creates an empty staging file in the destination's folder (hidden, with a
// unique name of our own pattern), making the folder first when it is
// missing.
StagingFile create_staging_file(const std::string& destination);

// Whether a file name is one that create_staging_file makes.
bool is_staging_file_name(std::string_view name);

// The file the engine writes a download into until it is complete, beside
// the path it was given (the staging file), which it then replaces with it.
std::string engine_part_file(const std::string& staging);

// Whether a file name is a staging file's or that of the engine's part file
// beside one: the names the start-up clean-up looks at.
bool is_part_file_name(std::string_view name);

// A finished download that could not be moved into place stays where it is,
// under its staging name, and is marked as kept (its write permission is
// taken away) so that the clean-up below never takes it for an unfinished
// one. Returns false when the mark could not be set.
bool keep_staging_file(const std::string& staging);

// Removes the part files that runs which ended mid-download left in
// `folder` (followed when it is a symbolic link): staging files and the
// engine's part files beside them, and only those that prove to be ours and
// dead (see part_file_hold.h): our name pattern, our mark (the name alone
// where the file system keeps no marks), a regular file of the user's, still
// writable (not kept), and a lock that no running download holds. Nothing
// else in the folder is touched, and nothing below it, so it is safe while
// another instance downloads into the same folder. Returns how many were
// removed.
std::size_t remove_stale_staging_files(const std::string& folder);

// Moves the finished staging file to the destination, or, when something is
// there by now (another download of the same name that finished first, a
// file the user made), to the first free name after it by the placement's
// numbering ("stem (n)extension", n from 2 to 999, free_name.h), and past
// those to "stem (random)extension". Each check and
// its move are one atomic step, so nothing is ever written over. Returns
// where the file landed; nullopt when it could not be moved (the folder
// refuses new names), in which case the staging file is left as it is:
// finished data is never deleted.
std::optional<std::string> move_into_place(const std::string& staging, const std::string& destination);

}  // namespace tovaru::shell
