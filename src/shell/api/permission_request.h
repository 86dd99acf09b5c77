#pragma once

#include <optional>
#include <string_view>

#include "url/url.h"

namespace tovaru::shell {

// What a page asks the engine for.
enum class PermissionKind {
    clipboard,
    camera,
    microphone,
    screen_capture,
    location,
    notifications,
    storage_access,
    pointer_lock,
    media_keys,
    device_list,
    other,
};

// Whether the request comes from something the user just did (a click or a
// key press in the page), as opposed to a script acting on its own.
enum class UserAction { acting, not_acting };

struct PermissionRequest {
    PermissionKind kind = PermissionKind::other;
    // The page that asks; nullopt when the engine does not say.
    std::optional<Url> page;
    UserAction user_action = UserAction::not_acting;
};

enum class PermissionVerdict { allow, deny };

}  // namespace tovaru::shell

namespace tovaru::shell {

// The kind behind a name of the Permissions API ("camera", "geolocation",
// "clipboard-read"), for pages that ask what they would get before asking.
PermissionKind permission_kind_named(std::string_view name);

}  // namespace tovaru::shell
