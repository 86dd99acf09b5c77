/*
 * Reads the launcher's token from the environment, keeps it only if it passes the check, then
 * rearranges the variables for later readers.
 */
#include "shell/api/activation_token.h"

#include <algorithm>
#include <cstdlib>

namespace tovaru::shell {

std::optional<ActivationToken> accepted_activation_token(std::string_view candidate) {
    if (candidate.empty() || candidate.size() > kMaxActivationToken) return std::nullopt;
    // Bytes from 0x80 up fail whether char is signed (negative, so below the space) or unsigned
    // (above 0x7f).
    const bool printable =
        std::all_of(candidate.begin(), candidate.end(), [](char c) { return c > ' ' && c < 0x7f; });
    if (!printable) return std::nullopt;
    return ActivationToken(candidate);
}

ActivationToken take_activation_token_from_environment() {
    ActivationToken found;
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const char* value = std::getenv(name);
        if (!value) continue;
        if (auto token = accepted_activation_token(value)) {
            found = std::move(*token);
            break;
        }
    }
    // Runs even when the token was refused, so a malformed one is removed as well. An existing
    // DESKTOP_STARTUP_ID is left as it is.
    if (std::getenv("XDG_ACTIVATION_TOKEN")) {
        if (!found.empty() && !std::getenv("DESKTOP_STARTUP_ID"))
            setenv("DESKTOP_STARTUP_ID", found.c_str(), 1);
        unsetenv("XDG_ACTIVATION_TOKEN");
    }
    return found;
}

}  // namespace tovaru::shell
