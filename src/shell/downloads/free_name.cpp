/*
 * Finds a usable file name by trying the name itself and then its numbered forms in order. One
 * loop serves both numbering rules, which differ in where the name is split and in their range of
 * numbers. A plain "is it taken" question is adapted to the claim interface, so a name found that
 * way is not reserved.
 */
#include "shell/downloads/free_name.h"

#include "shell/downloads/download_numbering.h"

namespace tovaru::shell {
namespace {

// The one search behind both rules: `name` itself, then "stem (n)rest" for
// n from `first` to `last`, each offered to `claim` until one is claimed.
std::optional<std::string> claim_first_free(std::string_view name, const NameParts& parts, int first,
                                            int last,
                                            const std::function<NameClaim(const std::string&)>& claim) {
    std::string candidate(name);
    // Starting one below `first` gives the bare name a pass of its own: for numbers 2 to 999, pass
    // 1 offers `name` and pass 2 the form numbered 2. Both bounds are included.
    for (int number = first - 1; number <= last; ++number) {
        if (number >= first) candidate = numbered_name(parts, number);
        switch (claim(candidate)) {
            case NameClaim::claimed:
                return candidate;
            case NameClaim::failed:
                return std::nullopt;
            case NameClaim::taken:
                break;
        }
    }
    // Running out of numbers and a failed claim both give nullopt, so the result alone does not
    // tell them apart.
    return std::nullopt;
}

// The returned function refers to `taken` without copying it, so it must not outlive that
// argument; the callers here use it up within one search.
std::function<NameClaim(const std::string&)> asking(const NameTaken& taken) {
    return [&taken](const std::string& candidate) {
        return taken(candidate) ? NameClaim::taken : NameClaim::claimed;
    };
}

constexpr int kFirstProposalNumber = 1;

}  // namespace

std::optional<std::string> free_name_for_proposal(std::string_view name, const NameTaken& taken) {
    return claim_first_free(name, split_at_first_dot(name), kFirstProposalNumber, kLastProposalNumber,
                            asking(taken));
}

std::optional<std::string> free_name_for_placement(std::string_view name, const NameTaken& taken) {
    return claim_free_name_for_placement(name, asking(taken));
}

std::optional<std::string> claim_free_name_for_placement(
    std::string_view name, const std::function<NameClaim(const std::string&)>& claim) {
    return claim_first_free(name, split_at_last_dot(name), kFirstAlternative, kLastAlternative, claim);
}

}  // namespace tovaru::shell
