#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tovaru {

// Proof Key for Code Exchange (RFC 7636, method S256). The verifier stays in
// this process until the window hands it to the service; only the challenge
// travels through the browser.

// RFC 4648 section 5 alphabet ("-" and "_"), without "=" padding.
std::string base64url_no_pad(std::span<const std::uint8_t> bytes);

// 32 bytes from the system's random source, as 43 base64url characters.
// Aborts with "random" when the source fails: a guessable verifier would make
// the whole exchange worthless.
std::string make_verifier();

// base64url of the SHA-256 of the verifier's ASCII text; 43 characters.
std::string challenge_for(std::string_view verifier);

// One read from a random source, getrandom(2)-shaped: bytes read, or -1 with
// errno set.
using RandomRead = std::function<ssize_t(void* buffer, std::size_t length)>;

// Fills out completely from read, going on after short reads and EINTR.
// False when the source reports any other error or no progress.
bool fill_random(std::span<std::uint8_t> out, const RandomRead& read);

}  // namespace tovaru
