#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tovaru {

// Where the registrable domain of a host name begins: the public suffix
// ("co.uk", "github.io", an unknown top-level label) with the one label in
// front of it, the part a registry hands to one owner. "billing.example.co.uk"
// gives the offset of "example.co.uk". The suffixes come from the Public
// Suffix List (ICANN and private sections alike: "foo.github.io" belongs to
// whoever holds "foo", not to GitHub). nullopt when the host has no such
// part: it is a public suffix itself ("co.uk", "localhost") or empty.
// Expects the host in its ASCII form, as the URL parser writes it.
std::optional<std::size_t> registrable_domain_start(const std::string& host);

}  // namespace tovaru
