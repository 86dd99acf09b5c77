#pragma once

#include <string_view>

#include "shell/api/app_handle.h"

namespace tovaru {

// Sends the main window to the home origin joined with path ("/app",
// "/desktop-finish#c=…&v=…"). Best effort: a missing window or a path that
// does not join leaves everything as it is, without a word. Callable from any
// thread.
void navigate_home_path(const shell::AppHandlePtr& app, std::string_view path);

}  // namespace tovaru
