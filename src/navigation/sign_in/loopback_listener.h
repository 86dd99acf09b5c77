#pragma once

#include <cstdint>
#include <optional>

#include "base/unique_fd.h"

namespace tovaru {

struct LoopbackListener {
    UniqueFd socket;
    std::uint16_t port = 0;
};

// A TCP socket listening on 127.0.0.1 at a port the system picks, with address
// reuse and a backlog of 128. nullopt when any step fails.
std::optional<LoopbackListener> open_loopback_listener();

}  // namespace tovaru
