#pragma once

#include <optional>

#include "shell/api/command.h"

namespace tovaru {

// The application's one command handler: "announce" and "notices". Any
// other name answers nullopt, which the shell reports as an unknown command.
// Which page may call which is decided before this, by AccessAuthority.
std::optional<shell::CommandResult> dispatch_page_command(const shell::CommandCall& call);

}  // namespace tovaru
