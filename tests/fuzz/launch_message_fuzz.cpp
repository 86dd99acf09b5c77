// Feeds arbitrary bytes to the running instance's reader of a later launch's
// message, which another process writes. Besides not crashing: a header is
// either refused or announces at most the cap, and a message that decodes
// encodes again to a frame that decodes to the same message.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/instance/launch_message.h"

using namespace tovaru::shell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    if (input.size() >= kLaunchHeaderSize) {
        auto length = decode_launch_header(input.substr(0, kLaunchHeaderSize));
        if (length && *length > kMaxLaunchPayload) std::abort();
    }

    auto message = decode_launch_payload(input);
    if (!message) return 0;
    if (!message->activation_token.empty() && !accepted_activation_token(message->activation_token))
        std::abort();
    auto frame = encode_launch(*message);
    if (!frame) std::abort();  // what was read fits and holds no argument that reads as a field
    std::string_view whole(*frame);
    auto length = decode_launch_header(whole.substr(0, kLaunchHeaderSize));
    if (!length || *length != whole.size() - kLaunchHeaderSize) std::abort();
    auto again = decode_launch_payload(whole.substr(kLaunchHeaderSize));
    if (!again || !(*again == *message)) std::abort();
    return 0;
}
