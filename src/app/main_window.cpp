#include "app/main_window.h"

#include <memory>

#include "app/permission_rule.h"
#include "app/site_bridge_script.h"
#include "desktop/placement/download_placement.h"
#include "navigation/navigation_policy.h"
#include "shell/api/names.h"

namespace tovaru {
shell::WindowSpec main_window_spec(const shell::AppHandlePtr& app) {
    shell::WindowSpec description;
    description.label = shell::kMainLabel;
    description.first_page = "index.html";
    description.stopped_page = "stopped.html";
    description.failure_page = "failed.html";
    description.title = "Tovaru";
    description.width = 1280;
    description.height = 840;
    description.min_width = 420;
    description.min_height = 560;
    description.document_start_script = site_bridge_script();
    // One policy for both callbacks: they share the redirect-loop guard and
    // the log of refused schemes. Both run on the main thread only.
    auto policy = std::make_shared<NavigationPolicy>(app, RedirectLoopGuard::Clock::now,
                                                     NavigationPolicy::log_to_stderr,
                                                     native_language_from_environment());
    description.callbacks.on_navigation = [policy](const shell::NavigationRequest& request) {
        return policy->decide_navigation(request) ? shell::NavigationVerdict::allow
                                                  : shell::NavigationVerdict::cancel;
    };
    description.callbacks.on_new_window = [policy](const shell::NavigationRequest& request) {
        return policy->decide_new_window(request);
    };
    description.callbacks.downloads = std::make_shared<DownloadPlacement>(app);
    description.callbacks.on_permission = decide_permission;
    description.callbacks.link_leads_outside = opens_in_browser;
    return description;
}

std::string create_main_window(shell::AppHandlePtr app, shell::WindowFactory& factory) {
    return factory.create_window(main_window_spec(app));
}

}  // namespace tovaru
