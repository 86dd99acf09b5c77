/*
 * Runs registrable_domain_start over a table of hosts and checks the part of the host it marks.
 * The function answers with an optional offset into the host it was given, so the test cuts the
 * host there and compares text, not positions.
 */
#include "navigation/messages/registrable_domain.h"

#include <gtest/gtest.h>

#include <string>

namespace tovaru {
namespace {

struct DomainCase {
    const char* name;
    const char* host;
    const char* registrable;  // "" when there is none
};

const DomainCase kDomainCases[] = {
    {"plain", "billing.example.com", "example.com"},
    {"suffix_of_two_labels", "billing.shop.example.co.uk", "example.co.uk"},
    {"private_suffix_belongs_to_its_user", "deep.foo.github.io", "foo.github.io"},
    // "*.kawasaki.jp" with the exception "!city.kawasaki.jp".
    {"wildcard_rule", "a.ward.kawasaki.jp", "a.ward.kawasaki.jp"},
    {"exception_rule", "www.city.kawasaki.jp", "city.kawasaki.jp"},
    // 東京.jp, as the URL parser writes it.
    {"international_suffix", "www.shop.xn--1lqs71d.jp", "shop.xn--1lqs71d.jp"},
    {"unknown_top_label", "a.b.zzzunknown", "b.zzzunknown"},
    {"final_dot", "www.example.com.", "example.com."},
    {"public_suffix_itself", "co.uk", ""},
    {"single_label", "localhost", ""},
    {"empty", "", ""},
};

TEST(RegistrableDomain, FollowsThePublicSuffixList) {
    for (const auto& c : kDomainCases) {
        SCOPED_TRACE(c.name);
        const std::string host = c.host;
        const auto start = registrable_domain_start(host);
        // No offset turns into "", the table's mark for none; for billing.example.com the offset
        // is 8, which leaves example.com.
        EXPECT_EQ(start ? host.substr(*start) : "", c.registrable);
    }
}

}  // namespace
}  // namespace tovaru
