/*
 * Sends "announce" to its own handler and every other name to dispatch_command, whose answer is
 * returned unchanged.
 */
#include "app/page_commands.h"

#include "desktop/announce/announce_command.h"
#include "desktop/notices/notices_command.h"

namespace tovaru {

std::optional<shell::CommandResult> dispatch_page_command(const shell::CommandCall& call) {
    if (call.name == "announce") return announce(call);
    return dispatch_command(call);
}

}  // namespace tovaru
