#pragma once

#include "shell/api/app_handle.h"

namespace tovaru {

// Brings the main window to the user: un-minimise, show, then focus once it
// is restored (never a window that stays hidden or minimised). Every failure, a missing window
// included, is ignored. Callable from any thread; off the main thread the
// requests are posted in this order and not awaited.
void focus_main_window(const shell::AppHandlePtr& app);

// The same with the token that the desktop gave for this request (a later
// launch's, or a notification click's); the focus step presents the window
// with it, which is what lets a Wayland compositor move the focus.
void focus_main_window(const shell::AppHandlePtr& app, const shell::ActivationToken& activation_token);

}  // namespace tovaru
