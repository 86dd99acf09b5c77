#include "app/permission_rule.h"

#include "service/home_origin.h"

namespace tovaru {

shell::PermissionVerdict decide_permission(const shell::PermissionRequest& request) {
    // Reading the clipboard can reveal whatever the user copied in another
    // app (passwords included), so only the service may, and only as the
    // answer to the user's own paste. Cameras, microphones, the screen, the
    // location and notifications are not part of what the service needs in
    // this window: they are refused without asking, and never left pending.
    const bool service_page = request.page && request.page->same_origin(home_origin());
    if (request.kind == shell::PermissionKind::clipboard && service_page &&
        request.user_action == shell::UserAction::acting)
        return shell::PermissionVerdict::allow;
    return shell::PermissionVerdict::deny;
}

}  // namespace tovaru
