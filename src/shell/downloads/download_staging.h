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

// The files of one download's staging share a token that is ours alone:
// twelve random hexadecimal digits followed by four that check them, so
// that a file the user named like ours (".tovaru-backup.part") never passes
// for one.
//
//   .tovaru-<token>.lock             the download's lock file: made, locked
//                                    and marked by us before anything else,
//                                    held for as long as the download runs,
//                                    and never touched by the engine;
//   .tovaru-<token>.part             the staging file, the path the engine
//                                    is given (it replaces this file with
//                                    one of its own when it starts);
//   .tovaru-<token>.part.wkdownload  the engine's own part file.
//
// The engine's files appear unlocked and unmarked, and stay so until the
// download hears of them; the lock file, locked from before they exist to
// after they are gone, is what keeps the clean-up of another instance away
// from them meanwhile, also on file systems that keep no marks (ramfs, some
// network and removable ones). So a second instance that does not find the
// first one's channel (another runtime folder: su, ssh) cleans up without
// touching a running download.

// The staging file made for a download, or why none could be made.
struct StagingFile {
    std::optional<std::string> path;
    // The system error when there is no path: ENOENT when the folder is
    // missing and could not be made, else that of the failed creation.
    int error = 0;
    // The lock file and the staging file, open, locked and marked as ours:
    // the download keeps them held for as long as it runs.
    PartFileHold hold;
};

// Creates the lock file and an empty staging file in the destination's
// folder, making the folder first when it is missing.
StagingFile create_staging_file(const std::string& destination);

// The lock file of a staging file's download.
std::string staging_lock_file(const std::string& staging);

// Removes the lock file of a download whose staging files are gone (moved
// into place, deleted or kept): the last step of every download that got a
// staging file.
void remove_staging_lock_file(const std::string& staging);

// The file the engine writes a download into until it is complete, beside
// the path it was given (the staging file), which it then replaces with it.
std::string engine_part_file(const std::string& staging);

// What a file name of ours in the Downloads folder is.
struct PartFileName {
    enum class Kind { lock, staging, engine_part };
    Kind kind;
    std::string token;
    // Named as earlier versions named their staging files (".tovaru-" and
    // six letters or digits): only our mark can tell those from the user's.
    bool earlier_pattern = false;
};

// The name's kind and token, when it is one that create_staging_file or
// the engine beside it makes (or earlier versions made); nullopt for any
// other name.
std::optional<PartFileName> parse_part_file_name(std::string_view name);

// A finished download that could not be moved into place stays where it is,
// under its staging name, and is marked as kept (its write permission is
// taken away) so that the clean-up below never takes it for an unfinished
// one; the message about it gives its full path. A failed download's
// staging files are removed instead, so nothing half-written remains.
// Returns false when the mark could not be set.
bool keep_staging_file(const std::string& staging);

// Removes the files that runs which ended mid-download left in `folder`
// (followed when it is a symbolic link), and only those that prove to be
// ours and dead (see part_file_hold.h): a download's files go when its lock
// file is ours (our name, and our mark where the file system keeps marks)
// and no running download holds it; each is a regular file of the user's,
// still writable (not kept), that nobody holds locked, opened without
// following links and removed only while its name still names the file it
// opened. Files without a lock
// file (left by earlier versions) go only with our mark. Nothing else in the
// folder is touched, and nothing below it, so it is safe while another
// instance downloads into the same folder. Returns how many were removed.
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
