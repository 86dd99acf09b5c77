/*
 * Turns the app's choices into one options object and lets the shell's factory create the window
 * from it. The two navigation lambdas own one policy jointly, so it lives as long as either of
 * them does. An error text from the factory goes back to the caller unchanged.
 */
#include "app/main_window.h"

#include <memory>

#include "app/permission_rule.h"
#include "app/site_bridge_script.h"
#include "desktop/download_naming/download_placement.h"
#include "navigation/navigation_policy.h"
#include "shell/api/names.h"

namespace tovaru {
shell::WindowOptions main_window_options(const shell::AppHandlePtr& app) {
    shell::WindowOptions options;
    options.label = shell::kMainLabel;
    options.first_page = "index.html";
    options.stopped_page = "stopped.html";
    options.failure_page = "failed.html";
    options.title = "Tovaru";
    options.width = 1280;
    options.height = 840;
    options.min_width = 420;
    options.min_height = 560;
    options.document_start_script = site_bridge_script();
    // One policy for both callbacks: they share the redirect-loop guard and
    // the log of refused schemes. Both run on the main thread only.
    auto policy = std::make_shared<NavigationPolicy>(app, RedirectLoopGuard::Clock::now,
                                                     NavigationPolicy::log_to_stderr,
                                                     native_language_from_environment());
    // The pointer is captured by value because the shell calls this after main_window_options has
    // returned, when a reference to the local `policy` would dangle. Copies of the lambda still
    // share the one policy.
    options.callbacks.on_navigation = [policy](const shell::NavigationRequest& request) {
        return policy->decide_navigation(request) ? shell::NavigationVerdict::allow
                                                  : shell::NavigationVerdict::cancel;
    };
    // Unlike the yes-or-no answer above, this result is passed on as it comes.
    options.callbacks.on_new_window = [policy](const shell::NavigationRequest& request) {
        return policy->decide_new_window(request);
    };
    options.callbacks.downloads = std::make_shared<DownloadPlacement>(app);
    options.callbacks.on_permission = decide_permission;
    options.callbacks.link_leads_outside = opens_in_browser;
    return options;
}

std::string create_main_window(shell::AppHandlePtr app, shell::WindowFactory& factory) {
    return factory.create_window(main_window_options(app));
}

}  // namespace tovaru
