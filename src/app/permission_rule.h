#pragma once

#include "shell/api/permission_request.h"

namespace tovaru {

// The one permission the window grants: the service's own pages may use the
// clipboard when the user acts (copy and paste in a design tool). Every
// other request is denied.
shell::PermissionVerdict decide_permission(const shell::PermissionRequest& request);

}  // namespace tovaru
