#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovaru {

// Reads what one connection to the sign-in receiver delivered (at most one
// receive's worth of raw bytes, possibly empty, possibly not UTF-8) and
// answers the one-time code when it is the browser's callback
// "GET /cb?code=<20 to 100 of A-Z a-z 0-9 - _>", nullopt for anything else.
// Only the request line is looked at; header fields and body never are.
std::optional<std::string> classify_callback_request(std::string_view raw_bytes);

// 20 to 100 bytes, each an ASCII letter, digit, "-" or "_". Such a code can
// stand in a URL fragment as it is, with nothing to escape or inject.
bool is_acceptable_code(std::string_view code);

}  // namespace tovaru
