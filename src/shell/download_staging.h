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

// Moves the finished staging file to the destination unless something exists
// there; the check and the move are one atomic step. False leaves the
// destination untouched and removes the staging file.
bool move_into_place(const std::string& staging, const std::string& destination);

}  // namespace tovaru::shell
