/*
 * Checks that permission names map to kinds by exact, case-sensitive match: Camera with a capital
 * and the empty name both fall to other instead of failing.
 */
#include "shell/api/permission_request.h"

#include <gtest/gtest.h>

namespace tovaru::shell {
namespace {

TEST(PermissionKindNamed, ReadsThePermissionsApiNames) {
    EXPECT_EQ(permission_kind_named("camera"), PermissionKind::camera);
    EXPECT_EQ(permission_kind_named("clipboard-read"), PermissionKind::clipboard);
    EXPECT_EQ(permission_kind_named("geolocation"), PermissionKind::location);
    EXPECT_EQ(permission_kind_named("Camera"), PermissionKind::other);
    EXPECT_EQ(permission_kind_named(""), PermissionKind::other);
}

}  // namespace
}  // namespace tovaru::shell
