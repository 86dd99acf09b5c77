#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/api/shell_config.h"

namespace tovaru {

// The content security policy of the embedded start page, as configured.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self'; "
    "connect-src https: http://127.0.0.1:* http://localhost:*; img-src 'self' data:";

// The policy as served: the configured text with the start page script's
// hash source added to script-src.
std::string served_content_security_policy();

// Content type by file name extension; application/octet-stream otherwise.
std::string content_type_for(std::string_view key);

// The embedded start page files, Brotli-compressed in the binary and
// decompressed on every request (they are small and rarely asked for, so a
// decompressed copy is not worth keeping in memory).
class AssetTable : public shell::AssetSource {
public:
    std::optional<shell::Asset> lookup(std::string_view key) const override;
};

}  // namespace tovaru
