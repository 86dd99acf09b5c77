#pragma once

#include <optional>
#include <string>

namespace tovaru::shell {

// Downloads are written to a staging file of ours beside their destination
// and moved into place only when complete, and only if nothing has appeared
// at the destination meanwhile. The engine, asked to write to an existing
// path without overwriting, fails the download and deletes that path, the
// user's own file included; it never sees the real destination this way.

// Creates an empty staging file in the destination's folder (hidden, with a
// unique name), making the folder first when it is missing; nullopt when the
// folder cannot take one.
std::optional<std::string> create_staging_file(const std::string& destination);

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
