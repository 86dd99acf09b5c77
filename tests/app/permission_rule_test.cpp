/*
 * Runs a table of permission requests through decide_permission and compares the verdicts. A case
 * gives the kind, the asking page and whether the user is acting; page_url turns the page text
 * into the optional address that the rule takes. One row expects a grant, and the others change
 * one or more of its inputs and expect a denial.
 */
#include "app/permission_rule.h"

#include <gtest/gtest.h>

#include "service/home_origin.h"

namespace tovaru {
namespace {

using shell::PermissionKind;
using shell::PermissionVerdict;
using shell::UserAction;

struct PermissionCase {
    const char* name;
    PermissionKind kind;
    // Relative to the home origin when it starts with "/"; nullptr: unknown page.
    const char* page;
    UserAction user_action;
    PermissionVerdict expected;
};

// Page texts in the table must be well formed: one that does not parse would also give no address
// and would test the unknown-page case instead.
std::optional<Url> page_url(const char* page) {
    if (!page) return std::nullopt;
    // Joining ties these rows to whatever the home origin is: "/app" becomes the app page of that
    // origin.
    if (page[0] == '/') return home_origin().join(page);
    return Url::parse(page);
}

class PermissionRule : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(PermissionRule, GrantsOnlyTheServicesClipboardWhenTheUserActs) {
    const auto& c = GetParam();
    EXPECT_EQ(decide_permission({c.kind, page_url(c.page), c.user_action}), c.expected);
}

constexpr auto allow = PermissionVerdict::allow;
constexpr auto deny = PermissionVerdict::deny;
constexpr auto acting = UserAction::acting;
constexpr auto idle = UserAction::not_acting;

// Each name becomes the end of a test name, so it must be unique and hold just letters, digits and
// underscores. The idle row differs from the granted one in the user action alone. The http row
// keeps the kind and the action but has another scheme, which makes another origin.
INSTANTIATE_TEST_SUITE_P(
    KindOriginAction, PermissionRule,
    ::testing::Values(
        PermissionCase{"clipboard_service_acting", PermissionKind::clipboard, "/app", acting, allow},
        PermissionCase{"clipboard_service_idle", PermissionKind::clipboard, "/app", idle, deny},
        PermissionCase{"clipboard_other_site_acting", PermissionKind::clipboard, "https://other.test/",
                       acting, deny},
        PermissionCase{"clipboard_figma_acting", PermissionKind::clipboard, "https://embed.figma.com/embed",
                       acting, deny},
        PermissionCase{"clipboard_service_over_http", PermissionKind::clipboard, "http://tovaru.test/app",
                       acting, deny},
        PermissionCase{"clipboard_start_page", PermissionKind::clipboard, "tovaru://localhost/index.html",
                       acting, deny},
        PermissionCase{"clipboard_unknown_page", PermissionKind::clipboard, nullptr, acting, deny},
        PermissionCase{"camera_service_acting", PermissionKind::camera, "/app", acting, deny},
        PermissionCase{"microphone_service_acting", PermissionKind::microphone, "/app", acting, deny},
        PermissionCase{"screen_service_acting", PermissionKind::screen_capture, "/app", acting, deny},
        PermissionCase{"location_service_acting", PermissionKind::location, "/app", acting, deny},
        PermissionCase{"notifications_service_acting", PermissionKind::notifications, "/app", acting, deny},
        PermissionCase{"storage_other_site", PermissionKind::storage_access, "https://other.test/", acting,
                       deny},
        PermissionCase{"unknown_kind_service_acting", PermissionKind::other, "/app", acting, deny}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovaru
