/*
 * Runs a table of command, window label and caller through one access check and compares the
 * answers with the expected ones. "notices" is expected to pass for the local pages and the home
 * origin, "announce" for the local pages alone, and both only in the window "main". Callers given
 * as URL text go through Url::parse first, so the port cases also depend on its normalisation.
 */
#include "app/access_authority.h"

#include <gtest/gtest.h>

#include "service/home_origin.h"

namespace tovaru {
namespace {

// The parse result is dereferenced unchecked, so `origin` must be text that Url::parse accepts.
shell::CallerOrigin remote(const std::string& origin) { return shell::RemoteCaller{*Url::parse(origin)}; }

// Url::parse drops 443 as the https default, so that caller has the same origin as one without a
// port, while 8443 is kept and makes another origin.
std::string home_with_port(int port) {
    return "https://" + home_origin().host() + ":" + std::to_string(port);
}

TEST(AccessAuthority, GrantsEachCommandToItsOwnCallersInMainOnly) {
    const std::string home = home_origin_text();
    const std::string host = home_origin().host();
    struct Case {
        const char* name;
        std::string command;
        std::string window;
        shell::CallerOrigin caller;
        bool allowed;
    };
    // A refused row such as "Main" changes one thing in an allowed row, so its failure points at a
    // single rule.
    const Case cases[] = {
        {"home origin page", "notices", "main", remote(home), true},
        {"home origin with explicit default port", "notices", "main", remote(home_with_port(443)), true},
        {"start page from the asset table", "notices", "main", shell::LocalCaller{}, true},
        {"other origin", "notices", "main", remote("https://embed.figma.com"), false},
        {"subdomain of the home host", "notices", "main", remote("https://evil." + host), false},
        {"plain http on the home host", "notices", "main", remote("http://" + host), false},
        {"non-default port on the home host", "notices", "main", remote(home_with_port(8443)), false},
        {"other window label", "notices", "other", remote(home), false},
        {"window label differing in case", "notices", "Main", remote(home), false},
        {"unknown command", "open", "main", remote(home), false},
        {"built-in window command", "plugin:window|close", "main", shell::LocalCaller{}, false},
        {"command differing in case", "Notices", "main", remote(home), false},
        {"announce from the local pages", "announce", "main", shell::LocalCaller{}, true},
        {"announce from a home origin page", "announce", "main", remote(home), false},
        {"announce from another origin", "announce", "main", remote("https://embed.figma.com"), false},
        {"announce from the local pages of another window", "announce", "other", shell::LocalCaller{}, false},
    };
    AccessAuthority authority;
    // EXPECT_EQ carries on after a mismatch, so one run reports all failing rows by name.
    for (const auto& c : cases) EXPECT_EQ(authority.allows(c.command, c.window, c.caller), c.allowed) << c.name;
}

}  // namespace
}  // namespace tovaru
