/*
 * Checks the byte framing of launch messages in both directions: an encoded message must decode to
 * an equal one, and damaged input must yield nothing. A frame is a fixed-size header that carries
 * the payload's length, followed by the payload, and the round trip decodes the two apart, header
 * first. The malformed payloads are put together by hand from length words and raw bytes, so they
 * do not depend on the encoder.
 */
#include "shell/launch_message.h"

#include <gtest/gtest.h>

namespace tovaru::shell::gtk {
namespace {

// High byte first: u32(12) gives the bytes 00 00 00 0c. The braces build the string from exactly
// four chars, so zero bytes are kept.
std::string u32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

struct RoundTripCase {
    const char* name;
    LaunchMessage message;
};

class LaunchRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(LaunchRoundTrip, DecodesWhatWasEncoded) {
    auto frame = encode_launch(GetParam().message);
    ASSERT_TRUE(frame);
    auto length = decode_launch_header(std::string_view(*frame).substr(0, kLaunchHeaderSize));
    ASSERT_TRUE(length);
    ASSERT_EQ(*length, frame->size() - kLaunchHeaderSize);
    auto decoded = decode_launch_payload(std::string_view(*frame).substr(kLaunchHeaderSize));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, LaunchRoundTrip,
    ::testing::Values(RoundTripCase{"no_arguments", {"/home/u", {}}},
                      RoundTripCase{"empty_cwd_and_empty_argument", {"", {""}}},
                      RoundTripCase{"several_arguments", {"/tmp", {"tovaru-desktop", "--flag", "a b"}}},
                      RoundTripCase{"utf8_and_nul_bytes",
                                    {"/home/ユーザー", {std::string("a\0b", 3), "\xff"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LaunchMessage, RefusesToEncodeBeyondTheCap) {
    // The argument alone is as long as the cap, so the count and length words around it push the
    // payload over.
    EXPECT_FALSE(encode_launch({"/", {std::string(kMaxLaunchPayload, 'x')}}));
}

TEST(LaunchMessage, HeaderNeedsOurMagicAndARespectableLength) {
    EXPECT_EQ(decode_launch_header("TVL1" + u32(12)), 12u);
    EXPECT_EQ(decode_launch_header("TVL1" + u32(kMaxLaunchPayload)), kMaxLaunchPayload);
    // One past the accepted maximum above, so the limit is inclusive.
    EXPECT_FALSE(decode_launch_header("TVL1" + u32(kMaxLaunchPayload + 1)));
    EXPECT_FALSE(decode_launch_header("TVL1" + u32(0xffffffffu)));
    EXPECT_FALSE(decode_launch_header("GET " + u32(12)));
    EXPECT_FALSE(decode_launch_header("TVL1"));
}

struct MalformedCase {
    const char* name;
    std::string payload;
};

class MalformedPayload : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedPayload, IsDropped) { EXPECT_FALSE(decode_launch_payload(GetParam().payload)); }

// length_cut_short promises two texts, gives "a" in full, then only two of the four bytes of the
// second length.
INSTANTIATE_TEST_SUITE_P(
    Payloads, MalformedPayload,
    ::testing::Values(MalformedCase{"empty", ""}, MalformedCase{"count_cut_short", std::string(2, '\0')},
                      MalformedCase{"no_texts_at_all", u32(0)},
                      MalformedCase{"count_beyond_the_bytes", u32(0xffffffffu) + u32(0)},
                      MalformedCase{"length_beyond_the_bytes", u32(1) + u32(100) + "abc"},
                      MalformedCase{"length_cut_short", u32(2) + u32(1) + "a" + std::string(2, '\0')},
                      MalformedCase{"trailing_bytes", u32(1) + u32(1) + "a" + "junk"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovaru::shell::gtk
