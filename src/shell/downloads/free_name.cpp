/*
 * Tries a name and then its numbered forms against a callback, which either takes the name or just
 * tests it.
 */
#include "shell/downloads/free_name.h"

#include "shell/downloads/download_numbering.h"

namespace tovaru::shell {

std::optional<std::string> claim_free_name(std::string_view name,
                                           const std::function<NameClaim(const std::string&)>& claim) {
    std::string candidate(name);
    const NameParts parts = split_at_last_dot(name);
    // Starts one below the first number so that the first pass offers the plain name: "a.txt",
    // then "a (2).txt".
    for (int number = kFirstAlternative - 1; number <= kLastAlternative; ++number) {
        if (number >= kFirstAlternative) candidate = numbered_name(parts, number);
        switch (claim(candidate)) {
            case NameClaim::claimed:
                return candidate;
            case NameClaim::failed:
                // Looks the same to the caller as running out of names, so move_into_place keeps
                // its own flag to tell them apart.
                return std::nullopt;
            case NameClaim::taken:
                break;
        }
    }
    return std::nullopt;
}

std::optional<std::string> free_name(std::string_view name, const NameTaken& taken) {
    return claim_free_name(name, [&taken](const std::string& candidate) {
        return taken(candidate) ? NameClaim::taken : NameClaim::claimed;
    });
}

}  // namespace tovaru::shell
