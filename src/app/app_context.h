#pragma once

#include <string>

#include "app/access_authority.h"
#include "app/asset_table.h"
#include "app/semantic_version.h"
#include "shell/api/shell_config.h"

namespace tovaru {

struct PackageInfo {
    std::string name;
    SemanticVersion version;
    std::string authors;
    std::string description;
    std::string package_name;
};

// Everything the app is configured with, built into the executable: identity,
// the start page's files, the policy they are served under and the access
// grants. Made once at start-up and read-only afterwards.
struct AppContext {
    std::string product_name;
    std::string identifier;
    PackageInfo package;
    AssetTable assets;
    AccessAuthority authority;
    shell::WindowIcon icon;

    // The view of the context that the shell takes.
    shell::ShellConfig shell_config() const;
};

inline constexpr const char* kProductName = "Tovaru";
inline constexpr const char* kVersionText = "1.0.0";
inline constexpr const char* kIdentifier = "io.quendo.tovaru";

// Builds the context. A version text that is not a semantic version makes
// this return nullopt; start-up treats that as fatal.
std::optional<AppContext> create_context(std::string_view version_text = kVersionText);

}  // namespace tovaru
