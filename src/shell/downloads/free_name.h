#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovaru::shell {

// The one rule for a download's name when its own is taken: "stem (n)ext",
// n from 2 to 999, split at the last dot ("archive.tar.gz" → "archive.tar
// (2).gz"; "README" and ".env" have no extension). Every place that needs a
// free name (the shell's proposal, the download handler, the move of a
// finished download into place) goes through here, so they never disagree.

enum class NameClaim {
    taken,    // something is there: try the next name
    claimed,  // the name is ours now: stop here
    failed,   // the folder refuses: no name will do
};

// Offers `name`, then its numbered forms in order, to `claim` until one is
// claimed. nullopt when every form is taken or the claim failed.
std::optional<std::string> claim_free_name(std::string_view name,
                                           const std::function<NameClaim(const std::string&)>& claim);

// Whether a name is taken in some folder; only asks, reserves nothing.
using NameTaken = std::function<bool(const std::string& name)>;

// The first of `name` and its numbered forms that is not taken, or nullopt
// when all are.
std::optional<std::string> free_name(std::string_view name, const NameTaken& taken);

}  // namespace tovaru::shell
