#include "navigation/refused_scheme_log.h"

namespace tovaru {

namespace {

// Schemes are letters, digits, "+", "-" and "."; anything else is not
// printed, so a log line cannot be forged through a URL.
std::string printable_scheme(const std::string& scheme) {
    if (scheme.size() > RefusedSchemeLog::kLongestScheme) return "(too long)";
    for (char c : scheme) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!ok) return "(unreadable)";
    }
    return scheme;
}

}  // namespace

void RefusedSchemeLog::note(const std::string& scheme) {
    std::string printable = printable_scheme(scheme);
    if (m_schemes.contains(printable)) return;
    if (m_schemes.size() >= kMostSchemes) {
        if (!m_overflow_logged) m_log("further refused schemes are not logged");
        m_overflow_logged = true;
        return;
    }
    m_log("refused to hand a \"" + printable + ":\" URL to the desktop");
    m_schemes.insert(std::move(printable));
}

}  // namespace tovaru
