/*
 * Checks how a download's name is split, numbered and shortened to fit the file system. The three
 * work together: shorten_name leaves room in advance, so that a later numbered_name on the split
 * result stays within the limit. Lengths are counted in bytes of UTF-8, but a cut falls between
 * characters. The limit of a real folder comes from file_name_limit.
 */
#include "shell/downloads/download_numbering.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace tovaru::shell {
namespace {

// Counts pieces, not bytes: 100 times a three-byte character makes 300 bytes.
std::string repeat(std::string_view piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(SplitAtLastDot, StemAndExtension) {
    struct Case {
        const char* name;
        const char* stem;
        const char* extension;
    };
    // Stem and extension put together give the name back, so the dot belongs to the extension. A
    // dot at the very start does not split, which keeps .env whole.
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

struct ShortenCase {
    const char* name;
    std::string input;
    // In bytes, for the whole name with its extension.
    size_t limit;
    std::string expected;
};

// With room for " (999)", a 255-byte folder takes names of 249 bytes.
const ShortenCase kShortenCases[] = {
    {"short_name_unchanged", "report.pdf", 255, "report.pdf"},
    {"exactly_at_the_limit", repeat("a", 245) + ".pdf", 255, repeat("a", 245) + ".pdf"},
    {"one_byte_over", repeat("a", 246) + ".pdf", 255, repeat("a", 245) + ".pdf"},
    {"ascii_800_bytes", repeat("a", 796) + ".pdf", 255, repeat("a", 245) + ".pdf"},
    // 245 bytes of stem hold 81 three-byte characters (243 bytes), not 81⅔.
    {"japanese", repeat("報", 100) + ".pdf", 255, repeat("報", 81) + ".pdf"},
    {"japanese_after_one_ascii", "a" + repeat("報", 100) + ".pdf", 255, "a" + repeat("報", 81) + ".pdf"},
    {"emoji", repeat("📄", 70) + ".txt", 255, repeat("📄", 61) + ".txt"},
    {"no_extension", repeat("報", 100), 255, repeat("報", 83)},
    {"hidden_name_is_all_stem", "." + repeat("b", 300), 255, "." + repeat("b", 248)},
    // An extension that leaves no whole character of stem is cut with the name.
    {"long_extension", "x." + repeat("e", 300), 255, "x." + repeat("e", 247)},
    {"extension_leaves_less_than_a_character", "報報." + repeat("e", 246), 255, "報報." + repeat("e", 242)},
    {"smaller_file_system_limit", repeat("報", 60) + ".pdf", 143, repeat("報", 44) + ".pdf"},
};

class ShortenNameTest : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(ShortenNameTest, FitsWithRoomForANumber) {
    const auto& c = GetParam();
    std::string shortened = shorten_name(c.input, c.limit, kNumberingRoom);
    EXPECT_EQ(shortened, c.expected);
    // The widest number must still fit. With a limit of 143, 137 bytes remain for the name and 133
    // for the stem: 44 three-byte characters take 132, and with .pdf and the number the name has
    // 142.
    EXPECT_LE(numbered_name(split_at_last_dot(shortened), kLastAlternative).size(), c.limit);
}

INSTANTIATE_TEST_SUITE_P(Table, ShortenNameTest, ::testing::ValuesIn(kShortenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileNameLimit, AFolderNotYetMadeIsAnsweredForByItsParent) {
    testing::TempFolder folder;
    size_t limit = file_name_limit(folder.path());
    EXPECT_GT(limit, 0u);
    EXPECT_EQ(file_name_limit(folder / "Downloads/deeper"), limit);
    // An empty path is answered for as the current folder.
    EXPECT_EQ(file_name_limit(""), file_name_limit("."));
}

}  // namespace
}  // namespace tovaru::shell
