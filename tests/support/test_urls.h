#pragma once

#include <string>
#include <string_view>

#include "service/home_origin.h"
#include "url/url.h"

namespace tovaru::testing {

// Writes "{home}" as the home origin's text and "{host}" as its host, so the
// tables hold whatever origin the build was given.
inline std::string expand_home(std::string_view pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        if (pattern.substr(i).starts_with("{home}")) {
            out += home_origin_text();
            i += 6;
        } else if (pattern.substr(i).starts_with("{host}")) {
            out += home_origin().host();
            i += 6;
        } else {
            out.push_back(pattern[i++]);
        }
    }
    return out;
}

inline Url parse_or_die(std::string_view text) {
    auto url = Url::parse(text);
    if (!url) throw std::invalid_argument("test URL does not parse: " + std::string(text));
    return *url;
}

}  // namespace tovaru::testing
