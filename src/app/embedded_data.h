#pragma once

#include <cstddef>

// The tables that the build's embed_assets tool generates from dist/ and the
// product mark.
namespace tovaru::generated {

struct EmbeddedFile {
    const char* key;  // "/index.html"
    const unsigned char* brotli;
    std::size_t brotli_size;
};

extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

// "'sha256-<base64 of SHA-256 of /start.js as served>'"
extern const char* const kStartScriptHash;

inline constexpr int kWindowIconSize = 32;
extern const unsigned char kWindowIconRgba[kWindowIconSize * kWindowIconSize * 4];

}  // namespace tovaru::generated
