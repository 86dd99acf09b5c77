#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovaru::shell {

// A download's name is settled in three steps, each by its owner: the shell
// proposes one, the download handler chooses from the proposal, and the move
// of the finished file claims the choice. A taken name is numbered by one of
// two rules, so each rule has a function of its own:
//
// - the proposal's: "stem (n)rest", the stem ending at the FIRST dot and n
//   counting from 1 ("report (1).pdf", "archive (1).tar.gz"), as file
//   managers and browsers number copies;
// - the placement's, which the handler and the final move follow: "stem
//   (n)extension", the stem ending at the LAST dot and n from 2 to 999
//   ("report (2).pdf", "archive.tar (2).gz"; "README" and ".env" have no
//   extension).
//
// Both offer the name itself first, so a free name always stays as it is.

// Whether a name is taken in some folder; only asks, reserves nothing.
using NameTaken = std::function<bool(const std::string& name)>;

// The proposal's rule: `name`, else the first free of its forms numbered
// from 1 at its first dot; nullopt when all of them up to
// kLastProposalNumber are taken.
std::optional<std::string> free_name_for_proposal(std::string_view name, const NameTaken& taken);

// The placement's rule: `name`, else the first free of its forms numbered
// from 2 to 999 at its last dot; nullopt when all are taken.
std::optional<std::string> free_name_for_placement(std::string_view name, const NameTaken& taken);

enum class NameClaim {
    taken,    // something is there: try the next name
    claimed,  // the name is ours now: stop here
    failed,   // the folder refuses: no name will do
};

// The placement's rule for a step that takes the name as it asks (a move
// that refuses to replace): offers `name`, then its numbered forms in order,
// to `claim` until one is claimed. nullopt when every form is taken or the
// claim failed.
std::optional<std::string> claim_free_name_for_placement(
    std::string_view name, const std::function<NameClaim(const std::string&)>& claim);

// Where the proposal's numbers stop. A folder holds finitely many names, so
// the search ends at a free one long before this; the bound only keeps a
// question that answers "taken" to everything from running for ever.
inline constexpr int kLastProposalNumber = 9999;

}  // namespace tovaru::shell
