/*
 * Maps permission names to the shell's kinds through a fixed table, in which several names may
 * share a kind.
 */
#include "shell/api/permission_request.h"

#include <array>
#include <utility>

namespace tovaru::shell {

PermissionKind permission_kind_named(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, PermissionKind>, 9> kNames{{
        {"clipboard-read", PermissionKind::clipboard},
        {"clipboard-write", PermissionKind::clipboard},
        {"camera", PermissionKind::camera},
        {"microphone", PermissionKind::microphone},
        {"display-capture", PermissionKind::screen_capture},
        {"geolocation", PermissionKind::location},
        {"notifications", PermissionKind::notifications},
        {"push", PermissionKind::notifications},
        {"storage-access", PermissionKind::storage_access},
    }};
    // The match is exact and case-sensitive: "push" gives notifications, while "Push" or an empty
    // name falls through to other.
    for (const auto& [known, kind] : kNames)
        if (known == name) return kind;
    return PermissionKind::other;
}

}  // namespace tovaru::shell
