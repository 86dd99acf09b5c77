/*
 * Accepts a version text strictly or not at all: a failed check gives nullopt, never a half-filled
 * version. Parsing cuts the build part off first, then the pre-release, and what remains must be
 * three plain numbers.
 */
#include "app/semantic_version.h"

#include <charconv>
#include <vector>

namespace tovaru {
namespace {

bool is_alnum_or_hyphen(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool is_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A numeric core part: digits, no leading zero unless it is "0".
std::optional<std::uint64_t> parse_number(std::string_view text) {
    if (!is_digits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    // The digit check has already ruled out signs and empty text, so overflow is what can still
    // fail: 18446744073709551615 passes, one more gives nullopt.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Keeps empty parts, so "1..2" gives "1", "" and "2", and the callers can refuse them. The views
// point into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Dot-separated identifiers; numeric ones in a pre-release may not have
// leading zeros.
bool valid_identifiers(std::string_view text, bool numeric_rule) {
    for (auto identifier : split(text, '.')) {
        if (identifier.empty()) return false;
        for (char c : identifier)
            if (!is_alnum_or_hyphen(c)) return false;
        // With the rule on, "01" fails while "0" and "01a" pass; build parts are checked with it
        // off, so "001" is fine there.
        if (numeric_rule && is_digits(identifier) && identifier.size() > 1 && identifier[0] == '0') return false;
    }
    return true;
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text) {
    SemanticVersion version;
    // Must come before the hyphen search, since a build may contain hyphens: "1.0.0+a-b" has build
    // "a-b" and no pre-release.
    if (auto plus = text.find('+'); plus != std::string_view::npos) {
        version.build = std::string(text.substr(plus + 1));
        if (!valid_identifiers(version.build, false)) return std::nullopt;
        text = text.substr(0, plus);
    }
    // Only the first hyphen separates: "1.0.0-rc-1" gives "rc-1".
    if (auto dash = text.find('-'); dash != std::string_view::npos) {
        version.pre_release = std::string(text.substr(dash + 1));
        if (!valid_identifiers(version.pre_release, true)) return std::nullopt;
        text = text.substr(0, dash);
    }
    auto core = split(text, '.');
    if (core.size() != 3) return std::nullopt;
    auto major = parse_number(core[0]);
    auto minor = parse_number(core[1]);
    auto patch = parse_number(core[2]);
    if (!major || !minor || !patch) return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

}  // namespace tovaru
