/*
 * Checks which texts parse as a semantic version and how the parts are split.
 */
#include "app/semantic_version.h"

#include <gtest/gtest.h>

namespace tovaru {
namespace {

TEST(SemanticVersion, ParsesTheConfiguredVersion) {
    auto version = SemanticVersion::parse("1.0.0");
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, (SemanticVersion{1, 0, 0, "", ""}));
    EXPECT_EQ(*SemanticVersion::parse("2.10.3-rc.1+build.5"), (SemanticVersion{2, 10, 3, "rc.1", "build.5"}));
}

TEST(SemanticVersion, RefusesWhatIsNotASemanticVersion) {
    // The last text is above the 64-bit range, so an overflowing number has to be refused, not
    // wrapped.
    for (const char* text : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.0.x", "v1.0.0", "1.0.0-", "1.0.0-01",
                             "1.0.0+", "1.0.0-a..b", " 1.0.0", "99999999999999999999.0.0"}) {
        EXPECT_FALSE(SemanticVersion::parse(text)) << text;
    }
}

}  // namespace
}  // namespace tovaru
