#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/api/command.h"

namespace tovaru::shell {

struct Asset {
    std::string bytes;
    std::string content_type;
    // Sent as the one Content-Security-Policy header, when present.
    std::optional<std::string> content_security_policy;
};

class AssetSource {
public:
    virtual ~AssetSource() = default;
    // key: the path under the asset origin, with its leading "/".
    virtual std::optional<Asset> lookup(std::string_view key) const = 0;
};

struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

// What the application hands the shell before it is built. The shell does
// not own the pointed-to objects' lifetime beyond the run: the app keeps them
// alive for the whole process.
struct ShellConfig {
    std::string product_name;
    std::string identifier;  // reverse-DNS, e.g. io.quendo.tovaru
    const AssetSource* assets = nullptr;
    const CommandAuthority* authority = nullptr;
    WindowIcon icon;
};

}  // namespace tovaru::shell
