// Feeds arbitrary bytes to the URL parser, which reads every address a page
// asks for. Besides not crashing: a parsed URL serialises to text that
// parses to the same URL and serialises the same again; joining a reference
// gives either nothing or a URL that round-trips too; and form encoding
// round-trips the pairs it reads.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "url/url.h"

using tovaru::Url;

namespace {

bool same(const Url& a, const Url& b) {
    return a.scheme() == b.scheme() && a.userinfo() == b.userinfo() && a.host() == b.host() &&
           a.port() == b.port() && a.path() == b.path() && a.query() == b.query() &&
           a.fragment() == b.fragment();
}

void check_round_trip(const Url& url) {
    const std::string text = url.str();
    auto again = Url::parse(text);
    if (!again) std::abort();
    if (!same(url, *again)) std::abort();
    if (again->str() != text) std::abort();
    if (again->origin_text() != url.origin_text()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    if (auto url = Url::parse(input)) {
        if (url->original() != input) std::abort();
        check_round_trip(*url);
        auto pairs = url->query_pairs();
        if (tovaru::parse_form_urlencoded(tovaru::form_urlencode(pairs)) != pairs) std::abort();
    }

    static const auto base = Url::parse("https://tovaru.test/app/orders?x=1#top");
    if (auto joined = base->join(input)) check_round_trip(*joined);
    return 0;
}
