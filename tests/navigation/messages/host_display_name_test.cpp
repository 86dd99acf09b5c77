#include "navigation/messages/host_display_name.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_urls.h"

namespace tovaru {
namespace {

using testing::parse_or_die;

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// A host built to look like the service's own: 60 times
// "tovaru.quendo.io.login." then the site it really opens, 1,392
// characters in all.
const std::string kLookAlikeHost = repeated("tovaru.quendo.io.login.", 60) + "evil.example";

struct HostCase {
    const char* name;
    std::string url;
    std::size_t budget;
    std::string shown;
};

const HostCase kHostCases[] = {
    {"short_host_untouched", "https://billing.example.test/pay?id=7", kHostDisplayBudget,
     "billing.example.test"},
    {"plain_http_names_its_scheme", "http://example.test/", kHostDisplayBudget, "http://example.test"},
    {"port", "https://example.test:8443/", kHostDisplayBudget, "example.test:8443"},
    {"scheme_and_port", "http://example.test:8080/x", kHostDisplayBudget, "http://example.test:8080"},
    {"default_port_is_no_port", "https://example.test:443/", kHostDisplayBudget, "example.test"},
    // The user name is where a look-alike would hide.
    {"userinfo_never_shown", "https://tovaru.quendo.io:pw@evil.example/", kHostDisplayBudget, "evil.example"},
    {"international_name_in_ascii", "https://ex\xc3\xa4mple.test/", kHostDisplayBudget,
     "xn--exmple-cua.test"},
    {"ipv4_as_it_is", "http://192.0.2.10:8080/", kHostDisplayBudget, "http://192.0.2.10:8080"},
    {"ipv6_in_brackets", "https://[2001:db8::1]/", kHostDisplayBudget, "[2001:db8::1]"},
    // An address has no labels to drop: it stays whole over any budget.
    {"address_over_the_budget", "https://[2001:db8:85a3:0:0:8a2e:370:7334]/", 10,
     "[2001:db8:85a3:0:0:8a2e:370:7334]"},
    {"exactly_at_the_budget", "https://" + repeated("a", 36) + ".example.com/", 48,
     repeated("a", 36) + ".example.com"},
    {"one_over_the_budget", "https://" + repeated("a", 37) + ".example.com/", 48,
     repeated("a", 35) + "….example.com"},
    // Whole labels join the kept end while it is within half the budget.
    {"suffix_of_two_labels", "https://accounts.login.secure.shop.co.uk/", 24, "accounts.log….shop.co.uk"},
    {"labels_join_the_kept_end", "https://one.two.three.four.five.six.example.com/", 34,
     "one.two.three.fou….six.example.com"},
    {"private_suffix", "https://deep.nested.sub.domain.of.someone.github.io/", 24,
     "deep.….someone.github.io"},
    {"unknown_top_label", "https://aaaa.bbbb.cccc.dddd.eeee.example.zzzunknown/", 30,
     "aaaa.bbbb.….example.zzzunknown"},
    {"scheme_and_port_count_against_the_budget", "http://accounts.login.secure.shop.co.uk:8080/", 36,
     "http://accounts.log….shop.co.uk:8080"},
    // A registrable domain longer than the budget is still whole: a real
    // site can have one.
    {"long_registrable_domain_whole",
     "https://www.llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch.co.uk/", kHostDisplayBudget,
     "….llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch.co.uk"},
    // Past 63 characters a label is no one's: only then is it cut.
    {"label_no_registry_hands_out", "https://" + repeated("a", 100) + ".example/", kHostDisplayBudget,
     repeated("a", 31) + "…" + repeated("a", 31) + ".example"},
    // No registrable domain to keep: the start and the end of the name.
    {"no_registrable_domain", "https://" + repeated("a", 60) + "/", 21,
     repeated("a", 10) + "…" + repeated("a", 10)},
    {"the_reported_host", "https://" + kLookAlikeHost + "/", kHostDisplayBudget,
     "tovaru.quendo.io.login.to….io.login.evil.example"},
    {"no_host", "mailto:help@example.test", kHostDisplayBudget, ""},
};

TEST(HostDisplayName, ShortensInTheMiddleKeepingWhoseSiteItIs) {
    for (const auto& c : kHostCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host_display_name(parse_or_die(c.url), c.budget), c.shown);
    }
}

TEST(HostDisplayName, TheReportedHostFitsTheBudgetAndEndsInTheRealSite) {
    const std::string shown = host_display_name(parse_or_die("https://" + kLookAlikeHost + "/login"));
    EXPECT_EQ(characters(shown), kHostDisplayBudget);
    EXPECT_TRUE(shown.ends_with("….io.login.evil.example")) << shown;
    EXPECT_TRUE(shown.starts_with("tovaru.quendo.io.login.")) << shown;
}

}  // namespace
}  // namespace tovaru
