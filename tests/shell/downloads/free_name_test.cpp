/*
 * Two numbering rules are tested against sets of taken names. For placement the number goes before
 * the last dot and runs from 2 to 999; for a proposal it goes before the first dot, starts at 1
 * and runs up to kLastProposalNumber. Both keep a free name as it is, treat a leading dot as part
 * of the name, and give no name once the numbers run out. The claiming form is tested apart, with
 * a callback that reports a failure.
 */
#include "shell/downloads/free_name.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace tovaru::shell {
namespace {

// Both ends are included: 2 to 998 gives 997 names, and adding the plain "x" leaves "x (999)" as
// the first free placement name.
std::set<std::string> numbered(const std::string& stem, const std::string& extension, int from, int to) {
    std::set<std::string> names;
    for (int n = from; n <= to; ++n) names.insert(stem + " (" + std::to_string(n) + ")" + extension);
    return names;
}

struct FreeNameCase {
    const char* name;
    std::string wanted;
    std::set<std::string> taken;
    // Empty when the plain name and every number the rule allows are taken.
    std::optional<std::string> expected;
};

// Takes the set by value, so the temporary from numbered() can be extended within a table entry.
std::set<std::string> with(std::set<std::string> names, const std::string& name) {
    names.insert(name);
    return names;
}

// The placement's rule (the handler's choice and the final move).
const FreeNameCase kPlacementCases[] = {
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

class PlacementFreeNameTest : public ::testing::TestWithParam<FreeNameCase> {};

TEST_P(PlacementFreeNameTest, FindsTheFirstFreeForm) {
    const auto& c = GetParam();
    // The predicate only looks names up and claims nothing, so the outcome depends on the table
    // alone.
    EXPECT_EQ(
        free_name_for_placement(c.wanted, [&](const std::string& name) { return c.taken.count(name) > 0; }),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PlacementFreeNameTest, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The proposal's rule (what the shell proposes for a suggested name).
const FreeNameCase kProposalCases[] = {
    {"free_name_is_kept", "report.pdf", {}, "report.pdf"},
    {"numbers_start_at_one", "report.pdf", {"report.pdf"}, "report (1).pdf"},
    {"then_two", "report.pdf", {"report.pdf", "report (1).pdf"}, "report (2).pdf"},
    {"split_at_the_first_dot", "archive.tar.gz", {"archive.tar.gz"}, "archive (1).tar.gz"},
    {"no_dot_no_rest", "README", {"README"}, "README (1)"},
    // A leading dot marks a hidden file: the number never goes before it,
    // which would make a name that starts with a space and is no longer hidden.
    {"leading_dot_is_no_rest", ".env", {".env"}, ".env (1)"},
    {"leading_dot_then_the_first_dot", ".config.tar.gz", {".config.tar.gz"}, ".config (1).tar.gz"},
    {"the_placement_forms_do_not_count", "a.txt", {"a.txt", "a (2).txt"}, "a (1).txt"},
    {"beyond_999", "x", with(numbered("x", "", 1, 999), "x"), "x (1000)"},
    {"all_taken_is_none", "x", with(numbered("x", "", 1, kLastProposalNumber), "x"), std::nullopt},
};

// A fixture of its own, although it adds nothing: both suites are instantiated as Table, and the
// fixture's name keeps them apart.
class ProposalFreeNameTest : public ::testing::TestWithParam<FreeNameCase> {};

TEST_P(ProposalFreeNameTest, FindsTheFirstFreeForm) {
    const auto& c = GetParam();
    EXPECT_EQ(
        free_name_for_proposal(c.wanted, [&](const std::string& name) { return c.taken.count(name) > 0; }),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ProposalFreeNameTest, ::testing::ValuesIn(kProposalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Taken and failed must be told apart: a taken name leads on to the next number, while a failure
// ends the search, as further names are not tried after it.
TEST(ClaimFreeNameForPlacement, StopsAtTheFirstFailureWithoutTryingFurther) {
    std::vector<std::string> tried;
    auto claimed = claim_free_name_for_placement("a.txt", [&](const std::string& name) {
        tried.push_back(name);
        // The name is recorded first, so the size is 1 during the first call. "a.txt" is reported
        // taken, "a (2).txt" fails, and "a (3).txt" must not be asked for.
        return tried.size() == 1 ? NameClaim::taken : NameClaim::failed;
    });
    EXPECT_EQ(claimed, std::nullopt);
    EXPECT_EQ(tried, (std::vector<std::string>{"a.txt", "a (2).txt"}));
}

}  // namespace
}  // namespace tovaru::shell
