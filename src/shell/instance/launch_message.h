#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/api/activation_token.h"

namespace tovaru::shell {

// What a later launch hands to the running instance.
struct LaunchMessage {
    std::string cwd;
    std::vector<std::string> args;
    // The launcher's token, for the running instance to present its window
    // with; empty when there is none.
    ActivationToken activation_token;

    bool operator==(const LaunchMessage&) const = default;
};

// The frame on the single-instance socket: a 4-byte magic, the payload's
// length as a 32-bit big-endian number, then the payload: the number of
// texts, then each text as a 32-bit big-endian length and its bytes; the
// first text is the working directory, the rest are the arguments.
//
// Fields added later travel as further texts that begin with a NUL byte,
// "\0name=value": no argument or path can hold a NUL, so they never pass for
// one, while an older running instance reads them as extra arguments, which
// it ignores, and still takes the launch. Unknown fields are skipped.
// The one field so far: "activation-token".
inline constexpr std::size_t kLaunchHeaderSize = 8;
// Launches carry a few paths and flags. The cap keeps a misbehaving peer
// from making the running instance allocate without bound.
inline constexpr std::uint32_t kMaxLaunchPayload = 1u << 20;
// The one byte the running instance answers once it has taken a launch.
inline constexpr char kLaunchAck = '\x06';

// The whole frame, or nullopt when the message would exceed the cap or an
// argument begins with a NUL byte (it would read back as a field). A token
// that accepted_activation_token refuses is left out.
std::optional<std::string> encode_launch(const LaunchMessage& message);

// The payload length announced by a header, or nullopt when the header is
// not ours or announces more than the cap.
std::optional<std::uint32_t> decode_launch_header(std::string_view header);

// The message in a payload, or nullopt when the payload is malformed (counts
// or lengths that overrun it, trailing bytes, no working directory). A
// token that accepted_activation_token refuses is dropped, not passed on;
// the launch itself still counts.
std::optional<LaunchMessage> decode_launch_payload(std::string_view payload);

}  // namespace tovaru::shell
