/*
 * Runs a table of Origin header values through caller_origin_from_header and compares each answer
 * with one expected string. The parameterised test folds the optional variant it gets back into
 * that string: empty for refused, "local" for the app's own pages, else the remote origin as a
 * URL. A new case needs just a new row.
 */
#include "shell/web/caller_origin.h"

#include <gtest/gtest.h>

namespace tovaru::shell {
namespace {

struct OriginCase {
    const char* name;
    std::optional<std::string_view> header;
    // "local", the remote origin as a URL, or "" for refused.
    const char* expected;
};

const OriginCase kOriginCases[] = {
    {"asset_origin_is_local", "tovaru://localhost", "local"},
    {"home_origin_is_remote", "https://tovaru.test", "https://tovaru.test/"},
    {"explicit_default_port_is_elided", "https://tovaru.test:443", "https://tovaru.test/"},
    {"other_port_is_kept", "https://tovaru.test:8443", "https://tovaru.test:8443/"},
    {"loopback_http", "http://127.0.0.1:5000", "http://127.0.0.1:5000/"},
    {"upper_case_host_is_lowered", "https://TOVARU.test", "https://tovaru.test/"},
    {"asset_scheme_other_host_is_not_local", "tovaru://evil", "tovaru://evil"},
    {"asset_origin_with_slash_is_not_an_origin", "tovaru://localhost/", ""},
    {"no_header", std::nullopt, ""},
    {"empty_header", "", ""},
    {"opaque_origin", "null", ""},
    {"with_path", "https://tovaru.test/app", ""},
    {"with_query", "https://tovaru.test?x=1", ""},
    {"no_host", "data:text/plain,hi", ""},
    {"not_a_url", "tovaru localhost", ""},
};

class CallerOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(CallerOriginTest, MapsTheOriginHeader) {
    const auto& c = GetParam();
    auto caller = caller_origin_from_header(c.header);
    // Stays empty when the header is refused, which is what the rows expecting "" compare against.
    std::string got;
    if (caller) {
        got = std::holds_alternative<LocalCaller>(*caller) ? "local"
                                                           : std::get<RemoteCaller>(*caller).origin.str();
    }
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CallerOriginTest, ::testing::ValuesIn(kOriginCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovaru::shell
