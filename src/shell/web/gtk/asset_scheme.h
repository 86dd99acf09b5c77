#pragma once

#include <webkit2/webkit2.h>

#include "shell/api/shell_config.h"

namespace tovaru::shell::gtk {

// Answers a request to tovaru://localhost/<path> from the embedded assets.
// Anything else (another host, an unknown path) is a plain 404 that never
// reaches the application.
void serve_asset(WebKitURISchemeRequest* request, const AssetSource* assets);

}  // namespace tovaru::shell::gtk
