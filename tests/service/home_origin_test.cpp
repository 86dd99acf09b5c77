#include "service/home_origin.h"

#include <gtest/gtest.h>

#include "build_config.h"

namespace tovaru {
namespace {

// The origin configured at build time, as the features compare and join it.
TEST(HomeOrigin, IsTheConfiguredOriginWithoutATrailingSlash) {
    EXPECT_EQ(home_origin_text(), build::kHomeOrigin);
    EXPECT_NE(home_origin_text().back(), '/');
    EXPECT_EQ(home_origin().origin_text(), home_origin_text());
}

}  // namespace
}  // namespace tovaru
