#include "desktop/download_naming/download_name.h"

#include <gtest/gtest.h>

namespace tovaru {
namespace {

constexpr const char* kFffd = "\uFFFD";

// Names that reach the cleaning step from any source, byte for byte.
TEST(CleanFileName, ReplacesEachUnsafeCharacterAndDecodesLeniently) {
    struct Case {
        std::string raw;
        std::string cleaned;
    };
    const Case cases[] = {
        {"a/../b", "a_.._b"},
        {"C:\\Windows\\x", "C__Windows_x"},
        {std::string("nul\0byte", 8), "nul_byte"},
        // An overlong "/" must not turn back into "/".
        {"\xc0\xaf-etc", std::string(kFffd) + kFffd + "-etc"},
        {"\xe0\x80\xaf", std::string(kFffd) + kFffd + kFffd},
        // A UTF-16 surrogate written as UTF-8 is not a scalar value.
        {"\xed\xa0\x80", std::string(kFffd) + kFffd + kFffd},
        // A truncated sequence is one replacement.
        {"x\xf0\x9f\x93", std::string("x") + kFffd},
        {"\xf4\x90\x80\x80", std::string(kFffd) + kFffd + kFffd + kFffd},
        {"\U0001F4C4 ok", "\U0001F4C4 ok"},
        {"\u0080\u009F\u00A0", "__\u00A0"},
        {"%2F%00.txt", "%2F%00.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(clean_file_name(c.raw), c.cleaned) << c.raw;
}

}  // namespace
}  // namespace tovaru
