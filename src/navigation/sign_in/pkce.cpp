/*
 * Makes the secret and its hash for a sign-in attempt. Random bytes are encoded as the verifier
 * text, and that text, not the raw bytes, is hashed and encoded again as the challenge. Both go
 * through the same unpadded encoder.
 */
#include "navigation/sign_in/pkce.h"

#include <glib.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <memory>

#include "base/fatal.h"

namespace tovaru {
namespace {

struct ChecksumDeleter {
    void operator()(GChecksum* checksum) const { g_checksum_free(checksum); }
};

ssize_t read_system_random(void* buffer, std::size_t length) { return ::getrandom(buffer, length, 0); }

}  // namespace

// GLib emits the standard alphabet with padding, so this translates it: 32 bytes give 44
// characters, the last one "=", and 43 remain.
std::string base64url_no_pad(std::span<const std::uint8_t> bytes) {
    std::unique_ptr<char, decltype(&g_free)> standard(g_base64_encode(bytes.data(), bytes.size()), &g_free);
    std::string out;
    for (const char* c = standard.get(); *c != '\0'; ++c) {
        if (*c == '=') break;
        out.push_back(*c == '+' ? '-' : *c == '/' ? '_' : *c);
    }
    return out;
}

bool fill_random(std::span<std::uint8_t> out, const RandomRead& read) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        ssize_t got = read(out.data() + filled, out.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        // Zero counts as failure too; retrying it could loop forever.
        if (got <= 0) return false;
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

std::string make_verifier() {
    std::array<std::uint8_t, 32> bytes{};
    if (!fill_random(bytes, read_system_random)) fatal("random");
    return base64url_no_pad(bytes);
}

std::string challenge_for(std::string_view verifier) {
    std::unique_ptr<GChecksum, ChecksumDeleter> sha(g_checksum_new(G_CHECKSUM_SHA256));
    g_checksum_update(sha.get(), reinterpret_cast<const guchar*>(verifier.data()),
                      static_cast<gssize>(verifier.size()));
    std::array<std::uint8_t, 32> digest{};
    // Goes in as the buffer's capacity and comes back as the number of bytes written, 32 for
    // SHA-256.
    gsize length = digest.size();
    g_checksum_get_digest(sha.get(), digest.data(), &length);
    return base64url_no_pad(std::span(digest.data(), length));
}

}  // namespace tovaru
