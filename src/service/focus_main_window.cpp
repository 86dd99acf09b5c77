#include "service/focus_main_window.h"

#include "shell/api/names.h"

namespace tovaru {

void focus_main_window(const shell::AppHandlePtr& app) { focus_main_window(app, shell::ActivationToken()); }

void focus_main_window(const shell::AppHandlePtr& app, const shell::ActivationToken& activation_token) {
    if (!app) return;
    auto window = app->window(shell::kMainLabel);
    if (!window) return;
    window->unminimize();
    window->show();
    // The shell's focus request takes effect only on a window that is shown
    // and not minimised, or whose un-minimise was asked for just before (it
    // then waits for the display server to report the restore), so the
    // order above is what matters here.
    window->focus(activation_token);
}

}  // namespace tovaru
