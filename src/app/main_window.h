#pragma once

#include <string>

#include "shell/api/app_handle.h"
#include "shell/api/builder.h"
#include "shell/api/window_options.h"

namespace tovaru {

// The one window, `main`, as the app describes it: the start page, title,
// sizes, the site bridge script and the navigation and download callbacks,
// each callback holding its own copy of the application handle.
shell::WindowOptions main_window_options(const shell::AppHandlePtr& app);

// The setup hook: creates `main`. Returns the shell's error text, empty on
// success; start-up treats an error as fatal.
std::string create_main_window(shell::AppHandlePtr app, shell::WindowFactory& factory);

}  // namespace tovaru
