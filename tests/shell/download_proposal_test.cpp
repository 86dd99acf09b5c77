/*
 * Checks how a download's target path is proposed when names may already be taken. A table gives
 * each case its folder, suggested name and set of occupied paths, and the existence check is a
 * lambda over that set, so no real file is touched. A separate test covers a check that calls
 * every path taken.
 */
#include "shell/download_proposal.h"

#include <gtest/gtest.h>

#include <set>

namespace tovaru::shell {
namespace {

struct ProposalCase {
    // Becomes part of the generated test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::optional<std::string> folder;
    const char* suggested;
    // Compared as whole strings, so an entry must be spelled exactly as the proposal, folder
    // included; without a folder it is the bare name.
    std::set<std::string> taken;
    const char* expected;
};

const ProposalCase kProposalCases[] = {
    {"free_name", "/home/u/Downloads", "report.pdf", {}, "/home/u/Downloads/report.pdf"},
    {"taken_name_numbers_from_one_before_first_dot",
     "/home/u/Downloads",
     "archive.tar.gz",
     {"/home/u/Downloads/archive.tar.gz"},
     "/home/u/Downloads/archive (1).tar.gz"},
    {"skips_taken_numbers", "/d", "README", {"/d/README", "/d/README (1)", "/d/README (2)"}, "/d/README (3)"},
    {"leading_dot_name_has_empty_stem", "/d", ".env", {"/d/.env"}, "/d/ (1).env"},
    {"folder_with_trailing_slash", "/d/", "a.txt", {}, "/d/a.txt"},
    {"no_folder_proposes_bare_name", std::nullopt, "a.txt", {"a.txt"}, "a (1).txt"},
    {"empty_suggestion_has_no_final_component", "/d", "", {}, "/d/"},
};

class DownloadProposalTest : public ::testing::TestWithParam<ProposalCase> {};

TEST_P(DownloadProposalTest, Proposes) {
    const auto& c = GetParam();
    auto exists = [&](const std::string& path) { return c.taken.count(path) > 0; };
    EXPECT_EQ(propose_download_path(c.folder, c.suggested, exists), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, DownloadProposalTest, ::testing::ValuesIn(kProposalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The search for a free number must end even if none is ever found.
TEST(DownloadProposal, EverythingTakenFallsBackToThePlainName) {
    EXPECT_EQ(propose_download_path("/d", "x", [](const std::string&) { return true; }), "/d/x");
}

}  // namespace
}  // namespace tovaru::shell
