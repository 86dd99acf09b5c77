/*
 * Finds an embedded file by its key, unpacks it and returns the bytes with a content type taken
 * from the key's ending. HTML files also get the served policy. An unlisted key and a file that
 * fails to unpack both end in nullopt, so the caller cannot tell them apart.
 */
#include "app/asset_table.h"

#include <brotli/decode.h>

#include <array>

#include "app/embedded_data.h"

namespace tovaru {
namespace {

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::optional<std::string> decompress(const unsigned char* data, size_t size) {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr) return std::nullopt;
    std::string out;
    std::array<uint8_t, 16384> chunk;
    size_t available_in = size;
    const uint8_t* next_in = data;
    // Starts at this value only to enter the loop; the decoder's own result decides after that.
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        size_t available_out = chunk.size();
        uint8_t* next_out = chunk.data();
        result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
        // Appends just the part of the chunk that was filled: 20,000 bytes come out as 16,384 and
        // then 3,616.
        out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
    }
    BrotliDecoderDestroyInstance(state);
    // The whole input was offered at the first call, so a decoder asking for more means truncated
    // data, which fails here like corrupt data does.
    if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
    return out;
}

}  // namespace

std::string served_content_security_policy() {
    std::string policy(kContentSecurityPolicy);
    const std::string directive = "script-src 'self'";
    // The hash goes right behind 'self', before the semicolon, so kContentSecurityPolicy must keep
    // containing this exact directive text.
    policy.insert(policy.find(directive) + directive.size(), std::string(" ") + generated::kStartScriptHash);
    return policy;
}

std::string content_type_for(std::string_view key) {
    if (ends_with(key, ".html")) return "text/html; charset=utf-8";
    if (ends_with(key, ".svg")) return "image/svg+xml";
    if (ends_with(key, ".css")) return "text/css; charset=utf-8";
    if (ends_with(key, ".js")) return "text/javascript; charset=utf-8";
    return "application/octet-stream";
}

std::optional<shell::Asset> AssetTable::lookup(std::string_view key) const {
    for (size_t i = 0; i < generated::kEmbeddedFileCount; ++i) {
        const auto& file = generated::kEmbeddedFiles[i];
        if (key != file.key) continue;
        auto bytes = decompress(file.brotli, file.brotli_size);
        if (!bytes) return std::nullopt;
        shell::Asset asset{std::move(*bytes), content_type_for(key), std::nullopt};
        // The HTML pages (the start page, the page shown when loading stops)
        // carry the policy.
        if (ends_with(key, ".html")) asset.content_security_policy = served_content_security_policy();
        return asset;
    }
    return std::nullopt;
}

}  // namespace tovaru
