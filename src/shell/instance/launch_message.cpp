#include "shell/instance/launch_message.h"

namespace tovaru::shell {

namespace {

constexpr std::string_view kMagic = "TVL1";
// A field's text: NUL, its name, "=", its value.
constexpr std::string_view kTokenField{"\0activation-token=", 18};

void append_u32(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>((value >> 24) & 0xff));
    out.push_back(static_cast<char>((value >> 16) & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
    out.push_back(static_cast<char>(value & 0xff));
}

// Reads a 32-bit big-endian number at `offset` and advances it, or fails
// when fewer than four bytes are left.
std::optional<std::uint32_t> read_u32(std::string_view in, std::size_t& offset) {
    if (in.size() - offset < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(in[offset + i]);
    offset += 4;
    return value;
}

}  // namespace

std::optional<std::string> encode_launch(const LaunchMessage& message) {
    std::vector<std::string_view> texts{message.cwd};
    for (const auto& arg : message.args) {
        if (!arg.empty() && arg.front() == '\0') return std::nullopt;
        texts.emplace_back(arg);
    }
    std::string token_field;
    if (auto token = accepted_activation_token(message.activation_token)) {
        token_field = std::string(kTokenField) + *token;
        texts.emplace_back(token_field);
    }

    std::size_t payload_size = 4;
    for (auto text : texts) payload_size += 4 + text.size();
    if (payload_size > kMaxLaunchPayload) return std::nullopt;

    std::string frame;
    frame.reserve(kLaunchHeaderSize + payload_size);
    frame.append(kMagic);
    append_u32(frame, static_cast<std::uint32_t>(payload_size));
    append_u32(frame, static_cast<std::uint32_t>(texts.size()));
    for (auto text : texts) {
        append_u32(frame, static_cast<std::uint32_t>(text.size()));
        frame.append(text);
    }
    return frame;
}

std::optional<std::uint32_t> decode_launch_header(std::string_view header) {
    if (header.size() != kLaunchHeaderSize || header.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    std::size_t offset = kMagic.size();
    auto length = read_u32(header, offset);
    if (!length || *length > kMaxLaunchPayload) return std::nullopt;
    return length;
}

std::optional<LaunchMessage> decode_launch_payload(std::string_view payload) {
    std::size_t offset = 0;
    auto count = read_u32(payload, offset);
    // Every text takes at least its 4-byte length, so a count beyond that is
    // a lie; checking it first keeps a hostile count from reserving memory.
    if (!count || *count == 0 || *count > (payload.size() - offset) / 4) return std::nullopt;

    std::vector<std::string> texts;
    texts.reserve(*count);
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto length = read_u32(payload, offset);
        if (!length || *length > payload.size() - offset) return std::nullopt;
        texts.emplace_back(payload.substr(offset, *length));
        offset += *length;
    }
    if (offset != payload.size()) return std::nullopt;

    LaunchMessage message;
    message.cwd = std::move(texts.front());
    for (auto text = texts.begin() + 1; text != texts.end(); ++text) {
        if (text->empty() || text->front() != '\0') {
            message.args.push_back(std::move(*text));
        } else if (text->starts_with(kTokenField) && message.activation_token.empty()) {
            // The token came from another process and is bound for the
            // display server: only one that looks like a token goes on.
            auto token = accepted_activation_token(std::string_view(*text).substr(kTokenField.size()));
            if (token) message.activation_token = std::move(*token);
        }
        // Other fields come from newer launches; this build has no use for them.
    }
    return message;
}

}  // namespace tovaru::shell
