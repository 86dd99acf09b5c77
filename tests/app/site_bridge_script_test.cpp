/*
 * Checks that an origin replaces each placeholder in a text, first on short strings and then on
 * the installed script.
 */
#include "app/site_bridge_script.h"

#include <gtest/gtest.h>

#include <string>

#include "service/home_origin.h"

namespace tovaru {
namespace {

TEST(SiteBridgeScript, ReplacesEveryPlaceholder) {
    EXPECT_EQ(replace_origin_placeholder("a__ORIGIN__b__ORIGIN__", "https://x"), "ahttps://xbhttps://x");
    EXPECT_EQ(replace_origin_placeholder("__ORIGIN____ORIGIN__", "o"), "oo");
    // Both near misses lack one underscore, so they must come back unchanged.
    EXPECT_EQ(replace_origin_placeholder("_ORIGIN__ __ORIGIN_", "o"), "_ORIGIN__ __ORIGIN_");
    // Replacement text that itself looks like the placeholder is not scanned again.
    EXPECT_EQ(replace_origin_placeholder("__ORIGIN__", "__ORIGIN__"), "__ORIGIN__");

    std::string installed = site_bridge_script();
    EXPECT_EQ(installed.find("__ORIGIN__"), std::string::npos);
    // The quotes are part of the search: the origin has to stand in the script as a whole string
    // literal.
    EXPECT_NE(installed.find("\"" + home_origin_text() + "\""), std::string::npos);
}

}  // namespace
}  // namespace tovaru
