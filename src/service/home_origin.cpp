#include "service/home_origin.h"

#include <cstdio>
#include <cstdlib>

#include "build_config.h"

namespace tovaru {

const Url& home_origin() {
    // A function-local static is initialised exactly once, with concurrent
    // first callers waiting for it.
    static const Url origin = [] {
        auto parsed = Url::parse(build::kHomeOrigin);
        if (!parsed || parsed->scheme() != "https") {
            std::fputs("invalid home origin\n", stderr);
            std::abort();
        }
        return *parsed;
    }();
    return origin;
}

const std::string& home_origin_text() {
    static const std::string text = home_origin().origin_text();
    return text;
}

}  // namespace tovaru
