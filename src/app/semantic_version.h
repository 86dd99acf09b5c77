#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovaru {

// A semantic version (semver.org 2.0.0): MAJOR.MINOR.PATCH with optional
// "-pre.release" and "+build" parts.
struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;  // empty when absent
    std::string build;        // empty when absent

    static std::optional<SemanticVersion> parse(std::string_view text);
    bool operator==(const SemanticVersion&) const = default;
};

}  // namespace tovaru
