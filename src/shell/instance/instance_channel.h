#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace tovaru::shell {

// The socket's file name: the identifier with "." and "-" turned into "_",
// then ".sock" ("io.quendo.tovaru" -> "io_quendo_tovaru.sock").
std::string channel_socket_name(const std::string& identifier);

// Where the single-instance socket of `identifier` lives for user `uid`:
// in runtime_dir when that is an absolute folder private to the user, else in
// a private folder "<name>-<uid>" that this creates (mode 0700) under
// temp_dir ("/tmp" when empty or relative). nullopt when neither place is
// safe to use (for example the folder in temp_dir belongs to someone else)
// or the path would not fit a Unix socket address.
std::optional<std::string> resolve_channel_path(const std::string& identifier, const std::string& runtime_dir,
                                                const std::string& temp_dir, uid_t uid);

}  // namespace tovaru::shell
