/*
 * Checks URL parsing, serialising, origin comparison, reference joining and form coding against
 * fixed inputs and exact expected results. The parse table feeds a parameterised test, which makes
 * one named test per row, while the origin and form tables are looped over inside a single test.
 * Several tests also write a parsed URL out and parse it again, because text that reads back as a
 * different URL would change which host it names. The tests share no mutable state, so their order
 * does not matter.
 */
#include "url/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tovaru {
namespace {

// One row of the parse table. The defaults let a row for refused text stop after `serialised`,
// since the parts are compared only when the text is expected to parse.
struct ParseCase {
    const char* name;
    const char* input;
    // nullptr: the text must not parse.
    const char* serialised;
    const char* scheme = "";
    const char* host = "";
    // Empty both when the text names no port and when it names the scheme's default: 443 under
    // https gives nullopt, 8443 is kept.
    std::optional<int> port = std::nullopt;
    const char* path = "";
};

// A "%" that starts no valid escape is itself escaped, so "?q=100%" becomes "?q=100%25" and a
// second parse leaves it alone. Dot segments count even when escaped: "/a/%2e%2E/cb" ends as
// "/cb". The refused port 65536 is one past the largest 16-bit port.
const ParseCase kParseCases[] = {
    {"plain_https", "https://tovaru.test/app", "https://tovaru.test/app", "https", "tovaru.test", {}, "/app"},
    {"case_folded", "HTTPS://Tovaru.TEST/App", "https://tovaru.test/App", "https", "tovaru.test", {}, "/App"},
    {"default_port_elided",
     "https://tovaru.test:443/x",
     "https://tovaru.test/x",
     "https",
     "tovaru.test",
     {},
     "/x"},
    {"other_port_kept", "https://tovaru.test:8443/x", "https://tovaru.test:8443/x", "https", "tovaru.test",
     8443, "/x"},
    {"http_default_port", "http://a.test:80/", "http://a.test/", "http", "a.test", {}, "/"},
    {"empty_path_is_slash", "https://tovaru.test", "https://tovaru.test/", "https", "tovaru.test", {}, "/"},
    {"dot_segments", "https://t.test/a/b/../../cb", "https://t.test/cb", "https", "t.test", {}, "/cb"},
    {"escaped_dot_segments", "https://t.test/a/%2e%2E/cb", "https://t.test/cb", "https", "t.test", {}, "/cb"},
    {"query_and_fragment",
     "https://t.test/app?a=1#/o/x",
     "https://t.test/app?a=1#/o/x",
     "https",
     "t.test",
     {},
     "/app"},
    {"stray_percent_in_query",
     "https://t.test/app?q=100%",
     "https://t.test/app?q=100%25",
     "https",
     "t.test",
     {},
     "/app"},
    {"bad_escape_kept_literal",
     "https://t.test/%zz",
     "https://t.test/%25zz",
     "https",
     "t.test",
     {},
     "/%25zz"},
    {"userinfo_kept", "https://u:p@t.test/app", "https://u:p@t.test/app", "https", "t.test", {}, "/app"},
    {"ipv6_host", "http://[::1]:8080/x", "http://[::1]:8080/x", "http", "::1", 8080, "/x"},
    // Escapes stay as written, where GLib on its own would decode or re-case them.
    {"unreserved_escape_kept",
     "https://t.test/%61pp",
     "https://t.test/%61pp",
     "https",
     "t.test",
     {},
     "/%61pp"},
    {"escaped_slash_kept",
     "https://t.test/%2Fapp",
     "https://t.test/%2Fapp",
     "https",
     "t.test",
     {},
     "/%2Fapp"},
    {"lower_case_hex_kept",
     "https://t.test/a%2fb?x=%6d#%7e",
     "https://t.test/a%2fb?x=%6d#%7e",
     "https",
     "t.test",
     {},
     "/a%2fb"},
    {"file_keeps_empty_authority", "file:///tmp/a%20b", "file:///tmp/a%20b", "file", "", {}, "/tmp/a%20b"},
    {"asset_scheme",
     "tovaru://localhost/index.html",
     "tovaru://localhost/index.html",
     "tovaru",
     "localhost",
     {},
     "/index.html"},
    {"about_blank", "about:blank", "about:blank", "about", "", {}, "blank"},
    {"mailto", "mailto:a@b.test?subject=x", "mailto:a@b.test?subject=x", "mailto", "", {}, "a@b.test"},
    {"data", "data:text/html,hi", "data:text/html,hi", "data", "", {}, "text/html,hi"},
    {"raw_space_escaped", "https://t.test/a b", "https://t.test/a%20b", "https", "t.test", {}, "/a%20b"},
    {"non_ascii_escaped",
     "https://t.test/\xe2\x82\xac",
     "https://t.test/%E2%82%AC",
     "https",
     "t.test",
     {},
     "/%E2%82%AC"},
    {"no_scheme", "/app", nullptr},
    {"special_without_host", "https:///app", nullptr},
    {"port_out_of_range", "https://t.test:65536/", nullptr},
    {"port_not_a_number", "https://t.test:x/", nullptr},
    {"control_character", "https://t.test/a\x01", nullptr},
    {"newline", "https://t.test/a\nb", nullptr},
    {"empty", "", nullptr},
};

class UrlParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(UrlParse, GivesTheCanonicalParts) {
    const ParseCase& c = GetParam();
    auto url = Url::parse(c.input);
    if (c.serialised == nullptr) {
        // The message is evaluated only if the expectation fails, which is when `url` holds a
        // value to print.
        EXPECT_FALSE(url.has_value()) << url->str();
        return;
    }
    // An ASSERT, because the lines below dereference `url` and must not run on an empty optional.
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->str(), c.serialised);
    EXPECT_EQ(url->scheme(), c.scheme);
    EXPECT_EQ(url->host(), c.host);
    EXPECT_EQ(url->port(), c.port);
    EXPECT_EQ(url->path(), c.path);
    EXPECT_EQ(url->original(), c.input) << "the text as given is kept";
    // What we print parses back to the same URL.
    auto again = Url::parse(url->str());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->str(), url->str());
}

// The row's name becomes the end of the test's name, as in
// Cases/UrlParse.GivesTheCanonicalParts/plain_https. GoogleTest requires these names to be unique
// and made of letters, digits and underscores, so new rows must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, UrlParse, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct OriginCase {
    const char* a;
    const char* b;
    bool same;
};

const OriginCase kOriginCases[] = {
    {"https://t.test/app", "https://t.test/other?x#y", true},
    {"https://t.test/", "https://t.test:443/", true},
    {"https://t.test/", "https://t.test:444/", false},
    {"https://t.test/", "http://t.test/", false},
    {"https://t.test/", "https://T.test/", true},
    {"https://t.test/", "https://www.t.test/", false},
    {"https://t.test/", "blob:https://t.test/1234", true},
    {"https://t.test/", "blob:https://other.test/1234", false},
    {"https://t.test/", "blob:blob:https://t.test/1", false},
    {"about:blank", "about:blank", false},
    {"data:text/plain,a", "data:text/plain,a", false},
    {"file:///a", "file:///a", false},
    {"tovaru://localhost/a", "tovaru://localhost/a", false},
};

TEST(UrlOrigin, SameOriginComparesTheTupleAndNothingElse) {
    for (const auto& c : kOriginCases) {
        auto a = Url::parse(c.a);
        auto b = Url::parse(c.b);
        ASSERT_TRUE(a && b) << c.a << " " << c.b;
        EXPECT_EQ(a->same_origin(*b), c.same) << c.a << " vs " << c.b;
        // Asked the other way round as well, so a blob URL is tested as the left operand too.
        EXPECT_EQ(b->same_origin(*a), c.same) << c.b << " vs " << c.a;
    }
}

TEST(UrlOrigin, OriginTextLeavesOutTheDefaultPort) {
    EXPECT_EQ(Url::parse("https://t.test:443/a?b")->origin_text(), "https://t.test");
    EXPECT_EQ(Url::parse("https://t.test:8443/a")->origin_text(), "https://t.test:8443");
    EXPECT_EQ(Url::parse("https://T.Test:8443/app?x#y")->origin_text(), "https://t.test:8443");
    EXPECT_EQ(Url::parse("http://t.test:80/")->origin_text(), "http://t.test");
    EXPECT_EQ(Url::parse("blob:https://t.test/x")->origin_text(), "https://t.test");
    // A URL without an origin tuple gives the word "null", not an empty string.
    EXPECT_EQ(Url::parse("about:blank")->origin_text(), "null");
    // host() gives "::1" without brackets; the origin text puts them back, or the port could not
    // be told from the address.
    EXPECT_EQ(Url::parse("http://[::1]:81/")->origin_text(), "http://[::1]:81");
}

TEST(UrlJoin, ResolvesReferencesAgainstTheBase) {
    auto home = Url::parse("https://t.test");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->join("/app")->str(), "https://t.test/app");
    EXPECT_EQ(home->join("/desktop-finish#c=abc&v=x-_y")->str(),
              "https://t.test/desktop-finish#c=abc&v=x-_y");
    EXPECT_EQ(home->join("/desktop-login?ch=a&port=1")->str(), "https://t.test/desktop-login?ch=a&port=1");
    auto deep = Url::parse("https://t.test:8443/a/b?q#f");
    // The last segment "b" is replaced, and the base's query and fragment are dropped.
    EXPECT_EQ(deep->join("c")->str(), "https://t.test:8443/a/c");
    // More ".." than there are folders stops at the root.
    EXPECT_EQ(deep->join("../../../x")->str(), "https://t.test:8443/x");
    // A reference with just a query keeps the whole path "/a/b", its last segment included.
    EXPECT_EQ(deep->join("?z")->str(), "https://t.test:8443/a/b?z");
    // Only the scheme comes from the base here; port 8443 goes with the old host.
    EXPECT_EQ(deep->join("//other.test/p")->str(), "https://other.test/p");
    // Joining leaves escapes as written on both sides: "%61" from the base, "%2f" and "%7e" from
    // the reference.
    EXPECT_EQ(Url::parse("https://t.test/%61/b")->join("c%2f?%7e")->str(), "https://t.test/%61/c%2f?%7e");
}

TEST(UrlSerialise, APathBeginningWithTwoSlashesDoesNotReadBackAsAHost) {
    // Dot segments removed, "h:/.//evil.test/x" has the path "//evil.test/x"
    // and no host; written as "h://evil.test/x" it would read back with one.
    for (const char* text : {"h:/.//evil.test/x", "mailto:/..//evil.test", "h:/a/..//evil.test?q#f"}) {
        SCOPED_TRACE(text);
        auto url = Url::parse(text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->host(), "");
        auto again = Url::parse(url->str());
        ASSERT_TRUE(again) << url->str();
        EXPECT_EQ(again->host(), "") << url->str();
        // The path must survive as well, so dropping one of the two leading slashes to avoid the
        // false host would fail here.
        EXPECT_EQ(again->path(), url->path());
        EXPECT_EQ(again->str(), url->str());
    }
}

// For example, "a%2Fb.test" decodes to "a/b.test", which written out would be host "a" with path
// "/b.test", and "a%40b.test" would turn "a" into userinfo.
TEST(UrlParse, AHostThatDecodesToSyntaxOrControlsIsRefused) {
    // GLib decodes the host's escapes; what they decode to must still be a
    // host, or the URL would be written out as another one (or none).
    for (const char* text : {"x://c|o%1E", "https://a%2Fb.test/", "https://a%40b.test/", "https://a%3Fb/",
                             "https://a%20b/", "x://a%25b/", "https://a%3Ab/"}) {
        EXPECT_FALSE(Url::parse(text)) << text;
    }
    // An escape that decodes to an ordinary host character is accepted, here "%2E" as a dot.
    EXPECT_EQ(Url::parse("https://tovaru%2Etest/app")->host(), "tovaru.test");
    EXPECT_EQ(Url::parse("http://[::1]:8080/")->host(), "::1");
    EXPECT_EQ(Url::parse("http://[::1]:8080/")->str(), "http://[::1]:8080/");
}

struct FormCase {
    const char* query;
    // A list of pairs rather than a map, because order and repeated names are part of the result.
    std::vector<std::pair<std::string, std::string>> pairs;
};

// Pieces are split at "&" and then at their first "=" before decoding, so "p=%2B%26%3D" stays one
// pair with the value "+&=". In "&&a&=x&" the empty pieces vanish, "a" gets an empty value and
// "=x" an empty name. Incomplete escapes such as "%4" stay literal.
TEST(FormUrlencoded, ParsesPairsInOrder) {
    const FormCase cases[] = {
        {"", {}},
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"a=1&a=2", {{"a", "1"}, {"a", "2"}}},
        {"&&a&=x&", {{"a", ""}, {"", "x"}}},
        {"a+b=c+d", {{"a b", "c d"}}},
        {"p=%6Dicrosoft", {{"p", "microsoft"}}},
        {"p=%2B%26%3D", {{"p", "+&="}}},
        {"p=100%&q=%4", {{"p", "100%"}, {"q", "%4"}}},
        {"p=a=b", {{"p", "a=b"}}},
        {"%E2%82%AC=1", {{"\xe2\x82\xac", "1"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_form_urlencoded(c.query), c.pairs) << c.query;
}

TEST(FormUrlencoded, QueryPairsReadTheUrlsQuery) {
    // The provider in the fragment must not show up among the pairs, and the repeated name in the
    // query must keep both values.
    auto url = Url::parse("https://t.test/x?provider=microsoft&provider=google#provider=x");
    ASSERT_TRUE(url);
    std::vector<std::pair<std::string, std::string>> expected = {{"provider", "microsoft"},
                                                                 {"provider", "google"}};
    EXPECT_EQ(url->query_pairs(), expected);
    EXPECT_TRUE(Url::parse("https://t.test/x")->query_pairs().empty());
}

TEST(FormUrlencoded, SerialisesAndRoundTrips) {
    EXPECT_EQ(form_urlencode({{"ch", "aZ09-_"}, {"port", "4711"}}), "ch=aZ09-_&port=4711");
    // Form coding differs from path escaping: a space becomes "+", so a real plus has to become
    // "%2B", and "~" is escaped too.
    EXPECT_EQ(form_urlencode({{"a b", "x&y=z+~"}}), "a+b=x%26y%3Dz%2B%7E");
    // Picks values that break if escaping is missed: a literal percent, a space, non-ASCII bytes,
    // an empty name and a value that is itself "=".
    std::vector<std::pair<std::string, std::string>> pairs = {{"k", "100% \xe2\x82\xac"}, {"", "="}};
    EXPECT_EQ(parse_form_urlencoded(form_urlencode(pairs)), pairs);
}

}  // namespace
}  // namespace tovaru
