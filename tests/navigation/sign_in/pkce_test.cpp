/*
 * Checks the PKCE building blocks: unpadded base64url, the S256 challenge, fresh verifiers and the
 * filling of a buffer with random bytes. Known vectors fix the encodings, while random output can
 * only be checked for shape and distinctness. fill_random takes its byte source as an argument, so
 * the last tests hand it lambdas that fail on demand.
 */
#include "navigation/sign_in/pkce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <set>
#include <string>

namespace tovaru {
namespace {

// What a verifier and its S256 challenge are both made of: 32 octets in
// unpadded base64url.
bool is_base64url_43(const std::string& text) {
    // 32 octets are 256 bits: 42 characters of 6 bits and one more for the last 4 bits.
    return text.size() == 43 &&
           text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
               std::string::npos;
}

TEST(Pkce, MatchesTheRfc7636Example) {
    // RFC 7636 appendix B: the 32 octets, their verifier and its S256 challenge.
    const std::array<std::uint8_t, 32> octets = {116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,
                                                 125, 216, 173, 187, 186, 22,  212, 37,  77,  105, 214,
                                                 191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
    EXPECT_EQ(base64url_no_pad(octets), "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    // The hash is taken over the verifier's characters, not over the octets they encode.
    EXPECT_EQ(challenge_for("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, Base64urlUsesTheUrlAlphabetWithoutPadding) {
    // The bits regroup as 62, 63, 62, 63, the two values where base64url differs from plain
    // base64.
    const std::array<std::uint8_t, 3> high = {0xfb, 0xff, 0xbf};
    EXPECT_EQ(base64url_no_pad(high), "-_-_");
    const std::array<std::uint8_t, 1> one = {0xff};
    EXPECT_EQ(base64url_no_pad(one), "_w");
    EXPECT_EQ(base64url_no_pad({}), "");
}

TEST(Pkce, FreshVerifiersAreDistinct43CharacterTexts) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string verifier = make_verifier();
        EXPECT_TRUE(is_base64url_43(verifier)) << verifier;
        EXPECT_TRUE(is_base64url_43(challenge_for(verifier)));
        seen.insert(verifier);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(Pkce, FillRandomGoesOnAfterShortReadsAndInterruptions) {
    int calls = 0;
    std::uint8_t next = 1;
    // Every third call fails with EINTR and the others give at most 5 bytes, so 32 bytes take six
    // calls of 5 and one of 2, the last being call 10. The values count up across calls, so a gap
    // or an overwritten part shows in the final comparison.
    auto flaky = [&](void* buffer, std::size_t length) -> ssize_t {
        ++calls;
        if (calls % 3 == 0) {
            errno = EINTR;
            return -1;
        }
        std::size_t give = std::min<std::size_t>(length, 5);
        for (std::size_t i = 0; i < give; ++i) static_cast<std::uint8_t*>(buffer)[i] = next++;
        return static_cast<ssize_t>(give);
    };
    std::array<std::uint8_t, 32> out{};
    ASSERT_TRUE(fill_random(out, flaky));
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], i + 1);
}

TEST(Pkce, FillRandomFailsOnErrorsAndOnNoProgress) {
    std::array<std::uint8_t, 32> out{};
    EXPECT_FALSE(fill_random(out, [](void*, std::size_t) -> ssize_t {
        errno = ENOSYS;
        return -1;
    }));
    // A read of zero bytes counts as failure; retrying it here would loop for ever.
    EXPECT_FALSE(fill_random(out, [](void*, std::size_t) -> ssize_t { return 0; }));
}

}  // namespace
}  // namespace tovaru
