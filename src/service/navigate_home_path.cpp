/*
 * Points the main window at a path joined to home_origin(), which is called only once the app and
 * window are found.
 */
#include "service/navigate_home_path.h"

#include "service/home_origin.h"
#include "shell/api/names.h"

namespace tovaru {

void navigate_home_path(const shell::AppHandlePtr& app, std::string_view path) {
    if (!app) return;
    auto window = app->window(shell::kMainLabel);
    if (!window) return;
    auto target = home_origin().join(path);
    if (!target) return;
    window->navigate(target->str());
}

}  // namespace tovaru
