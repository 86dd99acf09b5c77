/*
 * Checks the search for a free name: the wanted one first, then its stem with (2), (3) and so on
 * up to (999), before the extension. free_name asks a callback whether a name is taken and returns
 * the first that is not. claim_free_name has the callback report each try as a claim, so that a
 * failure can end the search where a taken name moves it on.
 */
#include "shell/downloads/free_name.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace tovaru::shell {
namespace {

// Both ends are included.
std::set<std::string> numbered(const std::string& stem, const std::string& extension, int from, int to) {
    std::set<std::string> names;
    for (int n = from; n <= to; ++n) names.insert(stem + " (" + std::to_string(n) + ")" + extension);
    return names;
}

struct FreeNameCase {
    const char* name;
    std::string wanted;
    std::set<std::string> taken;
    std::optional<std::string> expected;
};

// Takes the set by value, so the table entry gets its own copy with the unnumbered name added.
std::set<std::string> with(std::set<std::string> names, const std::string& name) {
    names.insert(name);
    return names;
}

// The one "name (N).ext" rule, as every caller meets it.
const FreeNameCase kFreeNameCases[] = {
    {"free_name_is_kept", "report.pdf", {}, "report.pdf"},
    {"numbers_start_at_two", "report.pdf", {"report.pdf"}, "report (2).pdf"},
    {"split_at_the_last_dot", "archive.tar.gz", {"archive.tar.gz"}, "archive.tar (2).gz"},
    {"no_dot_no_extension", "README", {"README"}, "README (2)"},
    {"leading_dot_is_no_extension", ".env", {".env"}, ".env (2)"},
    {"skips_taken_numbers", "a.txt", {"a.txt", "a (2).txt", "a (3).txt"}, "a (4).txt"},
    {"a_number_in_the_name_is_kept", "report (1).pdf", {"report (1).pdf"}, "report (1) (2).pdf"},
    {"the_last_number_is_999", "x", with(numbered("x", "", 2, 998), "x"), "x (999)"},
    {"all_taken_is_none", "x", with(numbered("x", "", 2, 999), "x"), std::nullopt},
};

class FreeNameTest : public ::testing::TestWithParam<FreeNameCase> {};

TEST_P(FreeNameTest, FindsTheFirstFreeForm) {
    const auto& c = GetParam();
    EXPECT_EQ(free_name(c.wanted, [&](const std::string& name) { return c.taken.count(name) > 0; }), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FreeNameTest, ::testing::ValuesIn(kFreeNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClaimFreeName, StopsAtTheFirstFailureWithoutTryingFurther) {
    std::vector<std::string> tried;
    auto claimed = claim_free_name("a.txt", [&](const std::string& name) {
        tried.push_back(name);
        // The first try says taken and moves the search on to a (2).txt; the second says failed,
        // so a (3).txt is never tried.
        return tried.size() == 1 ? NameClaim::taken : NameClaim::failed;
    });
    EXPECT_EQ(claimed, std::nullopt);
    EXPECT_EQ(tried, (std::vector<std::string>{"a.txt", "a (2).txt"}));
}

}  // namespace
}  // namespace tovaru::shell
