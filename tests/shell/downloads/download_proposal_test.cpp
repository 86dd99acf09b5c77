/*
 * Two tables and one extra test pin how a download's proposed path is built. The first runs a
 * folder, a suggested name and a set of taken names through propose_download_path and compares the
 * whole path. The second gives suggested_download_name a URL with the name suggested for it, and
 * expects an empty string when that name is only text cut from a data URL.
 */
#include "shell/downloads/download_proposal.h"

#include <gtest/gtest.h>

#include <set>

namespace tovaru::shell {
namespace {

struct ProposalCase {
    const char* name;
    std::optional<std::string> folder;
    const char* suggested;
    // Bare file names, not paths: the predicate built from this set is asked about the name alone,
    // so it works the same when there is no folder.
    std::set<std::string> taken;
    const char* expected;
};

// The number goes before the first dot and counts from 1: with README, README (1) and README (2)
// taken, the answer is README (3).
const ProposalCase kProposalCases[] = {
    {"free_name", "/home/u/Downloads", "report.pdf", {}, "/home/u/Downloads/report.pdf"},
    {"taken_name_gets_the_first_free_number",
     "/home/u/Downloads",
     "archive.tar.gz",
     {"archive.tar.gz"},
     "/home/u/Downloads/archive (1).tar.gz"},
    {"skips_taken_numbers", "/d", "README", {"README", "README (1)", "README (2)"}, "/d/README (3)"},
    {"folder_with_trailing_slash", "/d/", "a.txt", {}, "/d/a.txt"},
    {"no_folder_proposes_bare_name", std::nullopt, "a.txt", {"a.txt"}, "a (1).txt"},
    // Cleaning is the handler's: the proposal keeps the suggested name.
    {"unsafe_characters_are_kept", "/d", "a:b.txt", {"a_b.txt"}, "/d/a:b.txt"},
    {"empty_suggestion_has_no_final_component", "/d", "", {}, "/d/"},
};

class DownloadProposalTest : public ::testing::TestWithParam<ProposalCase> {};

TEST_P(DownloadProposalTest, Proposes) {
    const auto& c = GetParam();
    auto taken = [&](const std::string& name) { return c.taken.count(name) > 0; };
    EXPECT_EQ(propose_download_path(c.folder, c.suggested, taken), c.expected);
}

// The case's name becomes the test's suffix, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, DownloadProposalTest, ::testing::ValuesIn(kProposalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With no free number to find, the search must still end, and the result is the unnumbered path
// rather than an error.
TEST(DownloadProposal, EverythingTakenFallsBackToThePlainName) {
    EXPECT_EQ(propose_download_path("/d", "x", [](const std::string&) { return true; }), "/d/x");
}

struct SuggestionCase {
    const char* name;
    const char* url;
    const char* suggested;
    const char* expected;
};

// For data URLs the suggestion is dropped when it repeats the URL's own tail, also after
// percent-decoding ("a%20b" against "a b") and with the scheme in capitals. "notes.txt" does not
// occur in its URL, so it stays.
const SuggestionCase kSuggestionCases[] = {
    {"http_name_is_kept", "https://tovaru.test/api/files/report.pdf", "report.pdf", "report.pdf"},
    {"http_name_from_url_is_kept", "https://tovaru.test/api/files/folder/", "folder", "folder"},
    {"data_url_text_is_no_name",
     "data:application/octet-stream;base64,dG92YXJ1Cg==", "octet-stream;base64,dG92YXJ1Cg==", ""},
    {"data_url_text_after_a_slash_in_base64", "data:application/octet-stream;base64,ab/OIu", "OIu", ""},
    {"decoded_data_url_text_is_no_name", "data:text/plain,a%20b", "plain,a b", ""},
    {"upper_case_data_scheme", "DATA:text/plain,x", "plain,x", ""},
    {"download_attribute_name_is_kept", "data:text/plain,hello", "notes.txt", "notes.txt"},
    {"nothing_suggested", "data:text/plain,hello", "", ""},
};

class SuggestedNameTest : public ::testing::TestWithParam<SuggestionCase> {};

TEST_P(SuggestedNameTest, KeepsOnlyRealNames) {
    const auto& c = GetParam();
    EXPECT_EQ(suggested_download_name(c.url, c.suggested), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SuggestedNameTest, ::testing::ValuesIn(kSuggestionCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovaru::shell
