/*
 * Gathers the identity, package data and generated icon pixels into one AppContext, but only after
 * the version text has parsed.
 */
#include "app/app_context.h"

#include "app/embedded_data.h"

namespace tovaru {

std::optional<AppContext> create_context(std::string_view version_text) {
    auto version = SemanticVersion::parse(version_text);
    if (!version) return std::nullopt;
    AppContext context;
    context.product_name = kProductName;
    context.identifier = kIdentifier;
    context.package = PackageInfo{kProductName, *version, "Quendo", "Tovaru", "tovaru-desktop"};
    context.icon.width = generated::kWindowIconSize;
    context.icon.height = generated::kWindowIconSize;
    context.icon.rgba.assign(std::begin(generated::kWindowIconRgba), std::end(generated::kWindowIconRgba));
    return context;
}

// The config points at this object's own assets and authority, so the context must stay where it
// is and outlive the config.
shell::ShellConfig AppContext::shell_config() const {
    return shell::ShellConfig{product_name, identifier, &assets, &authority, icon};
}

}  // namespace tovaru
