/*
 * Loads addresses of the tovaru scheme in a real web view and checks the status and MIME type of
 * each answer. The table varies the path, the query and the host, and only an existing file under
 * localhost gives 200.
 */
#include <gtest/gtest.h>

#include "support/gtk/live_schemes.h"

namespace tovaru::testing {
namespace {

struct AssetCase {
    const char* name;
    const char* url;
    guint status;
    const char* mime_type;
};

const AssetCase kAssetCases[] = {
    {"known_page", "tovaru://localhost/plain.html", 200, "text/html"},
    {"query_is_not_part_of_the_key", "tovaru://localhost/plain.html?x=1", 200, "text/html"},
    {"unknown_path", "tovaru://localhost/missing.html", 404, "text/plain"},
    {"root_without_a_file", "tovaru://localhost/", 404, "text/plain"},
    {"other_host", "tovaru://elsewhere/plain.html", 404, "text/plain"},
};

class AssetSchemeTest : public ::testing::TestWithParam<AssetCase> {};

TEST_P(AssetSchemeTest, ServesOnlyTheAssetsUnderTheAssetHost) {
    const auto& c = GetParam();
    auto view = LiveSchemes::get().open(std::string("asset-") + c.name, c.url);
    WebKitURIResponse* response = nullptr;
    ASSERT_TRUE(spin_until([&] {
        // The main resource and its response are null early in a load, so both are checked on each
        // turn. Waiting for loading to end as well means the response read below is the finished
        // page's.
        WebKitWebResource* resource = webkit_web_view_get_main_resource(view.web_view);
        response = resource ? webkit_web_resource_get_response(resource) : nullptr;
        return response && !webkit_web_view_is_loading(view.web_view);
    }));
    EXPECT_EQ(webkit_uri_response_get_status_code(response), c.status);
    EXPECT_STREQ(webkit_uri_response_get_mime_type(response), c.mime_type);
    LiveSchemes::close(view);
}

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, AssetSchemeTest, ::testing::ValuesIn(kAssetCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovaru::testing
