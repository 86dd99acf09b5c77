#include "shell/desktop_integration/gtk/gio_opener.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/gtk/spin_main_loop.h"

namespace tovaru::shell::gtk {
namespace {

// A caller that waits on the launch (the sign-in) must hear about a failure
// rather than wait for a browser that never comes.
TEST(GioOpenerTest, ALaunchWithNoApplicationForTheSchemeReportsFailure) {
    GioOpener opener;
    std::vector<OpenResult> results;
    opener.open_url("x-tovaru-nobody-handles-this:1", [&](OpenResult result) { results.push_back(result); });
    ASSERT_TRUE(testing::spin_until([&] { return !results.empty(); }));
    testing::spin_until([] { return false; }, 100);
    EXPECT_EQ(results, std::vector<OpenResult>{OpenResult::failed}) << "reported once";
}

}  // namespace
}  // namespace tovaru::shell::gtk
