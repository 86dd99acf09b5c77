#include "app/main_window.h"

#include <memory>

#include "app/permission_rule.h"
#include "app/site_bridge_script.h"
#include "desktop/download_naming/download_placement.h"
#include "navigation/navigation_policy.h"
#include "shell/api/names.h"

namespace tovaru {
shell::WindowSpec main_window_spec(const shell::AppHandlePtr& app) {
    shell::WindowSpec spec;
    spec.label = shell::kMainLabel;
    spec.first_page = "index.html";
    spec.stopped_page = "stopped.html";
    spec.failure_page = "failed.html";
    spec.title = "Tovaru";
    spec.width = 1280;
    spec.height = 840;
    spec.min_width = 420;
    spec.min_height = 560;
    spec.document_start_script = site_bridge_script();
    // One policy for both callbacks: they share the redirect-loop guard and
    // the log of refused schemes. Both run on the main thread only.
    auto policy = std::make_shared<NavigationPolicy>(app, RedirectLoopGuard::Clock::now,
                                                     NavigationPolicy::log_to_stderr,
                                                     native_language_from_environment());
    spec.callbacks.on_navigation = [policy](const shell::NavigationRequest& request) {
        return policy->decide_navigation(request) ? shell::NavigationVerdict::allow
                                                  : shell::NavigationVerdict::cancel;
    };
    spec.callbacks.on_new_window = [policy](const shell::NavigationRequest& request) {
        return policy->decide_new_window(request);
    };
    spec.callbacks.downloads = std::make_shared<DownloadPlacement>(app);
    spec.callbacks.on_permission = decide_permission;
    spec.callbacks.link_leads_outside = opens_in_browser;
    return spec;
}

std::string create_main_window(shell::AppHandlePtr app, shell::WindowFactory& factory) {
    return factory.create_window(main_window_spec(app));
}

}  // namespace tovaru
