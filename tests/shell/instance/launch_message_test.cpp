/*
 * Checks the bytes in which a launch travels between instances: a header of magic and payload
 * length, then a count and that many length-prefixed texts, the working folder first. Round trips
 * run the encoder against the decoder, while u32 and text build payloads by hand to pin the layout
 * and to feed the decoder input that the encoder would not make. An activation token rides along
 * as an extra text starting with a NUL byte, which sets fields apart from arguments.
 */
#include "shell/instance/launch_message.h"

#include <gtest/gtest.h>

namespace tovaru::shell {
namespace {

// Most significant byte first, whatever the machine's own order: 12 becomes 00 00 00 0c.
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
    // The announced length counts the payload alone, without the header.
    ASSERT_EQ(*length, frame->size() - kLaunchHeaderSize);
    auto decoded = decode_launch_payload(std::string_view(*frame).substr(kLaunchHeaderSize));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, LaunchRoundTrip,
    ::testing::Values(
        RoundTripCase{"no_arguments", {"/home/u", {}, ""}},
        RoundTripCase{"empty_cwd_and_empty_argument", {"", {""}, ""}},
        RoundTripCase{"several_arguments", {"/tmp", {"tovaru-desktop", "--flag", "a b"}, ""}},
        RoundTripCase{"utf8_and_nul_bytes", {"/home/ユーザー", {std::string("a\0b", 3), "\xff"}, ""}},
        RoundTripCase{"wayland_token", {"/", {"tovaru-desktop"}, "3f2c0e1d-9a7b-4c11-8e55-0123456789ab"}},
        RoundTripCase{"x11_startup_id", {"/", {}, "launcher-1234-host-tovaru-desktop-0_TIME5678"}},
        RoundTripCase{"longest_token", {"/", {"--x"}, std::string(kMaxActivationToken, 'T')}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LaunchMessage, RefusesToEncodeBeyondTheCap) {
    // The argument fills the cap by itself, so the count and the length prefixes push the payload
    // over it.
    EXPECT_FALSE(encode_launch({"/", {std::string(kMaxLaunchPayload, 'x')}, ""}));
}

TEST(LaunchMessage, HeaderNeedsOurMagicAndARespectableLength) {
    EXPECT_EQ(decode_launch_header("TVL1" + u32(12)), 12u);
    // The cap itself is still allowed; one byte more is not.
    EXPECT_EQ(decode_launch_header("TVL1" + u32(kMaxLaunchPayload)), kMaxLaunchPayload);
    EXPECT_FALSE(decode_launch_header("TVL1" + u32(kMaxLaunchPayload + 1)));
    EXPECT_FALSE(decode_launch_header("TVL1" + u32(0xffffffffu)));
    // Four bytes like the magic, with a good length behind them, so only the magic can be what
    // fails.
    EXPECT_FALSE(decode_launch_header("GET " + u32(12)));
    EXPECT_FALSE(decode_launch_header("TVL1"));
}

struct MalformedCase {
    const char* name;
    std::string payload;
};

class MalformedPayload : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedPayload, IsDropped) { EXPECT_FALSE(decode_launch_payload(GetParam().payload)); }

// Each payload breaks one promise of the layout. For example, u32(1) + u32(100) + "abc" announces
// a text of 100 bytes and brings 3. A count of 0 is refused as well, because the working folder
// must be there even when it is empty.
INSTANTIATE_TEST_SUITE_P(
    Payloads, MalformedPayload,
    ::testing::Values(MalformedCase{"empty", ""}, MalformedCase{"count_cut_short", std::string(2, '\0')},
                      MalformedCase{"no_texts_at_all", u32(0)},
                      MalformedCase{"count_beyond_the_bytes", u32(0xffffffffu) + u32(0)},
                      MalformedCase{"length_beyond_the_bytes", u32(1) + u32(100) + "abc"},
                      MalformedCase{"length_cut_short", u32(2) + u32(1) + "a" + std::string(2, '\0')},
                      MalformedCase{"trailing_bytes", u32(1) + u32(1) + "a" + "junk"}),
    [](const auto& info) { return std::string(info.param.name); });

// One text as it stands in a payload: "/w" becomes 00 00 00 02 and then the two letters.
std::string text(std::string_view bytes) {
    return u32(static_cast<std::uint32_t>(bytes.size())) + std::string(bytes);
}
// The length is given because the leading NUL would otherwise end the string at once: 1 NUL, 16
// letters and hyphen, 1 equals sign make 18.
const std::string kField("\0activation-token=", 18);

TEST(LaunchMessage, TokenTravelsAsATextThatAnOlderInstanceTakesForAnArgument) {
    // An older instance parses count + texts and ignores the arguments, so
    // the field must be one more well-formed text at the end, nothing more.
    auto frame = encode_launch({"/w", {"a"}, "tok"});
    ASSERT_TRUE(frame);
    // The count of 3 covers the folder, the one argument and the token field.
    EXPECT_EQ(frame->substr(kLaunchHeaderSize), u32(3) + text("/w") + text("a") + text(kField + "tok"));
}

TEST(LaunchMessage, OlderLaunchWithoutTheFieldHasNoToken) {
    auto decoded = decode_launch_payload(u32(3) + text("/w") + text("tovaru-desktop") + text("--flag"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, (LaunchMessage{"/w", {"tovaru-desktop", "--flag"}, ""}));
}

TEST(LaunchMessage, UnknownFieldsAreSkippedAndTheFirstTokenWins) {
    // The count of 5 takes in the fields too. "arg" stands between the two tokens to show that
    // fields may come before arguments and leave no gap in them.
    auto decoded = decode_launch_payload(u32(5) + text("/w") + text(std::string("\0colour=blue", 12)) +
                                         text(kField + "first") + text("arg") + text(kField + "second"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, (LaunchMessage{"/w", {"arg"}, "first"}));
}

TEST(LaunchMessage, ArgumentStartingWithNulCannotBeSent) {
    // It would read back as a field; real arguments never hold a NUL.
    EXPECT_FALSE(encode_launch({"/", {std::string("\0activation-token=x", 20)}, ""}));
}

struct BadTokenCase {
    const char* name;
    std::string token;
};

class BadToken : public ::testing::TestWithParam<BadTokenCase> {};

// A bad token is neither sent nor passed on, but the launch still counts:
// refusing it must never turn a second launch into a second instance.
TEST_P(BadToken, IsRefusedOnBothSidesWhileTheLaunchGoesThrough) {
    auto frame = encode_launch({"/w", {"a"}, GetParam().token});
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->find(kField), std::string::npos);

    // Built by hand, since the encoder has just left this token out and the decoder must be shown
    // to drop it by itself.
    auto decoded = decode_launch_payload(u32(3) + text("/w") + text("a") + text(kField + GetParam().token));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, (LaunchMessage{"/w", {"a"}, ""}));
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, BadToken,
    ::testing::Values(BadTokenCase{"empty", ""},
                      BadTokenCase{"over_long", std::string(kMaxActivationToken + 1, 'T')},
                      BadTokenCase{"space", "abc def"}, BadTokenCase{"newline", "abc\nDISPLAY=:1"},
                      BadTokenCase{"nul", std::string("ab\0c", 4)}, BadTokenCase{"non_ascii", "トークン"},
                      BadTokenCase{"delete", "abc\x7f"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovaru::shell
