#pragma once

#include "shell/api/permission_request.h"

namespace tovaru {

// The one permission the window grants: the service's own pages (the home
// origin) may use the clipboard, a paste the page handles, while the user
// acts (copy and paste in a design tool). The clipboard for any other page,
// or not in answer to the user, is denied, and so is every other kind, from
// any page: camera, microphone, screen, location, notifications, storage
// access, pointer lock, media keys, the device list, anything else. The
// answer is given at once and never left pending. The page asking is the
// page the window shows, since the engine does not name the frame for
// every kind.
shell::PermissionVerdict decide_permission(const shell::PermissionRequest& request);

}  // namespace tovaru
