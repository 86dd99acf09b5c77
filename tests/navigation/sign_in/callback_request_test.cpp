/*
 * Runs classify_callback_request over a table of raw HTTP requests and compares the result with
 * the code each one should yield. get() wraps a target in an ordinary GET request, while rows that
 * vary the method, white space or line ends spell out their bytes. The parameterised suite at the
 * end turns each row into a test named after it. The strings are built at start-up in order of
 * definition, so the code constants have to stay above the table that uses them.
 */
#include "navigation/sign_in/callback_request.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "navigation/sign_in/callback_responses.h"

namespace tovaru {
namespace {

// 20 characters, the shortest length accepted; dropping the first leaves the 19 that code_19
// expects to be refused.
const std::string kCode20 = "abcdefghij0123456789";
// 98 + 2 = 100 characters, the longest length accepted; one more makes 101 and is refused.
const std::string kCode100 = std::string(98, 'A') + "-_";

struct RequestCase {
    // Doubles as the test name, so it must be unique and hold only letters, digits and
    // underscores, as GoogleTest demands.
    const char* name;
    std::string raw;
    // The code after percent-decoding, or nullopt when the request must not count as a callback.
    std::optional<std::string> code;
};

std::string get(const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:4711\r\n\r\n";
}

// Escapes in the code are decoded before it is judged: %61 becomes a and completes the 20
// characters, %2E becomes a dot and spoils them. In the path, dot segments are resolved, so
// /x/../cb passes as /cb, but an escaped letter is not decoded, so /%63b fails. nul_bytes passes
// its length, 14, because the literal would otherwise end at the NUL.
const RequestCase kRequestCases[] = {
    {"code_20", get("/cb?code=" + kCode20), kCode20},
    {"code_100", get("/cb?code=" + kCode100), kCode100},
    {"code_19", get("/cb?code=" + kCode20.substr(1)), std::nullopt},
    {"code_101", get("/cb?code=" + kCode100 + "x"), std::nullopt},
    {"code_with_dot", get("/cb?code=" + kCode20 + "."), std::nullopt},
    {"code_with_equals", get("/cb?code=" + kCode20 + "="), std::nullopt},
    {"code_escape_outside_alphabet", get("/cb?code=" + kCode20 + "%2E"), std::nullopt},
    {"code_plus_is_space", get("/cb?code=" + kCode20 + "+"), std::nullopt},
    {"code_escape_inside_alphabet", get("/cb?code=%61" + kCode20.substr(1)), kCode20},
    {"code_non_ascii", get("/cb?code=" + kCode20 + "\xc3\xa9"), std::nullopt},
    {"no_code", get("/cb"), std::nullopt},
    {"empty_code", get("/cb?code="), std::nullopt},
    {"other_pair_only", get("/cb?state=" + kCode20), std::nullopt},
    {"code_after_other_pairs", get("/cb?state=x&code=" + kCode20), kCode20},
    {"first_code_decides_good", get("/cb?code=" + kCode20 + "&code=bad"), kCode20},
    {"first_code_decides_bad", get("/cb?code=bad&code=" + kCode20), std::nullopt},
    {"fragment_ignored", get("/cb?code=" + kCode20 + "#code=x"), kCode20},
    {"favicon", get("/favicon.ico"), std::nullopt},
    {"root", get("/?code=" + kCode20), std::nullopt},
    {"trailing_slash", get("/cb/?code=" + kCode20), std::nullopt},
    {"upper_case_path", get("/CB?code=" + kCode20), std::nullopt},
    {"escaped_path", get("/%63b?code=" + kCode20), std::nullopt},
    {"escaped_path_upper_hex", get("/%63%62?code=" + kCode20), std::nullopt},
    {"dot_segments", get("/x/../cb?code=" + kCode20), kCode20},
    {"escaped_dot_segments", get("/x/%2e%2E/cb?code=" + kCode20), kCode20},
    {"double_slash", get("//cb?code=" + kCode20), std::nullopt},
    {"absolute_target", get("http://127.0.0.1/cb?code=" + kCode20), std::nullopt},
    {"userinfo_trick", get("@evil.test/cb?code=" + kCode20), kCode20},
    {"post", "POST /cb?code=" + kCode20 + " HTTP/1.1\r\n\r\n", std::nullopt},
    {"head", "HEAD /cb?code=" + kCode20 + " HTTP/1.1\r\n\r\n", std::nullopt},
    {"lower_case_get", "get /cb?code=" + kCode20 + " HTTP/1.1\r\n\r\n", std::nullopt},
    {"lf_only", "GET /cb?code=" + kCode20 + " HTTP/1.1\nHost: x\n\n", kCode20},
    {"no_line_end", "GET /cb?code=" + kCode20, kCode20},
    {"no_version", "GET /cb?code=" + kCode20 + "\r\n", kCode20},
    {"runs_of_white_space", "GET \t /cb?code=" + kCode20 + "\t\tHTTP/1.1\r\n", kCode20},
    {"leading_white_space", "  GET /cb?code=" + kCode20 + " HTTP/1.1\r\n", kCode20},
    {"unicode_space_separates", "GET\xc2\xa0/cb?code=" + kCode20 + " HTTP/1.1\r\n", kCode20},
    {"only_method", "GET\r\n", std::nullopt},
    {"empty_request", "", std::nullopt},
    {"empty_first_line", "\r\nGET /cb?code=" + kCode20 + " HTTP/1.1\r\n", std::nullopt},
    {"request_in_header", "GET / HTTP/1.1\r\nX: GET /cb?code=" + kCode20 + "\r\n\r\n", std::nullopt},
    {"invalid_utf8_elsewhere", "GET /cb?code=" + kCode20 + " HTTP/1.1\r\nX: \xff\xfe\r\n\r\n", kCode20},
    {"invalid_utf8_in_target", "GET /cb\xff?code=" + kCode20 + " HTTP/1.1\r\n", std::nullopt},
    {"nul_bytes", std::string("GET /cb?code=\0", 14) + kCode20, std::nullopt},
    {"control_character", "GET /cb?code=" + kCode20 + "\x01 HTTP/1.1\r\n", std::nullopt},
    {"stray_percent", get("/cb?code=" + kCode20 + "&x=100%"), kCode20},
};

class CallbackRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(CallbackRequest, AcceptsOnlyTheBrowsersCallback) {
    const RequestCase& c = GetParam();
    EXPECT_EQ(classify_callback_request(c.raw), c.code);
}

INSTANTIATE_TEST_SUITE_P(Cases, CallbackRequest, ::testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovaru
