#pragma once

#include <cstddef>

#include "shell/api/command.h"

namespace tovaru {

// The page-callable command "announce": the calling window has screen
// readers say a short text once (the app's own pages use it for changes a
// screen reader would not otherwise hear, such as going offline). Who may
// call it is the access grants' business: only the app's own pages.
//
// Arguments: {"text": a string of 1 to kMaxAnnouncementBytes bytes}. Any
// other shape rejects the call and nothing is said; otherwise it resolves
// with JSON null.
inline constexpr std::size_t kMaxAnnouncementBytes = 1024;

shell::CommandResult announce(const shell::CommandCall& call);

}  // namespace tovaru
