#include "desktop/download_name.h"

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

TEST(SplitAtLastDot, StemAndExtension) {
    struct Case {
        const char* name;
        const char* stem;
        const char* extension;
    };
    const Case cases[] = {
        {"report.pdf", "report", ".pdf"},
        {"archive.tar.gz", "archive.tar", ".gz"},
        {"README", "README", ""},
        {".env", ".env", ""},
        {".config.json", ".config", ".json"},
        {"trailing.", "trailing", "."},
        {"日本語.テキスト", "日本語", ".テキスト"},
    };
    for (const auto& c : cases) {
        auto parts = split_at_last_dot(c.name);
        EXPECT_EQ(parts.stem, c.stem) << c.name;
        EXPECT_EQ(parts.extension, c.extension) << c.name;
    }
    EXPECT_EQ(numbered_name(split_at_last_dot("archive.tar.gz"), 2), "archive.tar (2).gz");
    EXPECT_EQ(numbered_name(split_at_last_dot(".env"), 999), ".env (999)");
}

}  // namespace
}  // namespace tovaru
