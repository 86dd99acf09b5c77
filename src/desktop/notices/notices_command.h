#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/native_language.h"
#include "shell/api/command.h"

namespace tovaru {

// The page-callable command "notices": mirrors the service's unread count on
// the launcher badge and, when the page says the count has grown and the user
// is not looking at the window, posts one desktop notification.
//
// Arguments: {"count": 0..4294967295, "fresh": bool, "ja": bool}, all
// required, checked in that order; the first bad one rejects the call and
// nothing else happens. Every other outcome resolves with JSON null.
shell::CommandResult notices(const shell::CommandCall& call);

// The application's one command handler: "notices" and nothing else. Any
// other name answers nullopt, which the shell reports as an unknown command.
std::optional<shell::CommandResult> dispatch_command(const shell::CommandCall& call);

// The notification text for a count, in the page's language.
std::string notification_body(std::uint32_t count, Language language);

}  // namespace tovaru
