#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace tovaru {

// The log of schemes the window refused to hand to the desktop: one line per
// scheme, and only the scheme, since the rest of a URL may be private.
// A page can invent schemes without end, so both what is remembered and
// what is printed are bounded: after kMostSchemes distinct schemes one last
// line says that further ones go unlogged, and nothing more is kept.
class RefusedSchemeLog {
public:
    using Log = std::function<void(std::string_view)>;

    static constexpr std::size_t kMostSchemes = 16;
    // Real schemes are short words; a longer one is logged by a placeholder
    // so neither the set nor a line grows with what a page writes.
    static constexpr std::size_t kLongestScheme = 32;

    explicit RefusedSchemeLog(Log log) : m_log(std::move(log)) {}

    void note(const std::string& scheme);

private:
    Log m_log;
    std::set<std::string> m_schemes;
    bool m_overflow_logged = false;
};

}  // namespace tovaru
