#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/unique_fd.h"

namespace tovaru {

using Deadline = std::chrono::steady_clock::time_point;

// Blocking-style I/O on a non-blocking socket that gives up at the deadline,
// so a peer that stops talking cannot hold us.
bool send_all(int fd, std::string_view data, Deadline deadline);
// Exactly `size` bytes, or nullopt on error, end of stream or time-out.
std::optional<std::string> receive_exact(int fd, std::size_t size, Deadline deadline);

// The effective uid of the process at the other end of a connected Unix
// socket, as the kernel recorded it.
std::optional<uid_t> peer_uid(int fd);

}  // namespace tovaru
