#include "app/app_context.h"

#include <gtest/gtest.h>

namespace tovaru {
namespace {

TEST(AppContext, CarriesIdentityPackageAndIcon) {
    auto context = create_context();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->product_name, "Tovaru");
    EXPECT_EQ(context->identifier, "io.quendo.tovaru");
    EXPECT_EQ(context->package.package_name, "tovaru-desktop");
    EXPECT_EQ(context->package.authors, "Quendo");
    EXPECT_EQ(context->icon.rgba.size(), 32u * 32u * 4u);
    // The mark sits on a transparent background: the corner is clear, the
    // card's centre is opaque.
    EXPECT_EQ(context->icon.rgba[3], 0);
    // Four bytes per pixel, row by row, alpha last: row 16, column 12 is pixel 524, so its alpha
    // is byte 2099.
    EXPECT_EQ(context->icon.rgba[(16 * 32 + 12) * 4 + 3], 255);
    // A version that does not parse yields no context at all; `1.0` lacks the patch number.
    EXPECT_FALSE(create_context("1.0"));
}

}  // namespace
}  // namespace tovaru
