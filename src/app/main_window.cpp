#include "app/main_window.h"

#include <memory>

#include "app/permission_rule.h"
#include "app/site_bridge_script.h"
#include "common/home_origin.h"
#include "desktop/downloads/download_placement.h"
#include "navigation/navigation_policy.h"
#include "shell/api/names.h"
#include "shell/tray/tray_texts.h"

namespace tovaru {
namespace {

// The window's messages have no page to ask for its language when they are
// shown, so they follow the user's locale, by the rule the tray's texts use.
MessageLanguage message_language() {
    return shell::tray_language_from_environment() == shell::TrayLanguage::japanese ? MessageLanguage::japanese
                                                                                     : MessageLanguage::english;
}

}  // namespace

shell::WindowSpec main_window_spec(const shell::AppHandlePtr& app) {
    shell::WindowSpec description;
    description.label = shell::kMainLabel;
    description.first_page = "index.html";
    description.stopped_page = "stopped.html";
    description.title = "Tovaru";
    description.width = 1280;
    description.height = 840;
    description.min_width = 420;
    description.min_height = 560;
    description.document_start_script = site_bridge_script();
    // One policy for both callbacks: they share the redirect-loop guard and
    // the log of refused schemes. Both run on the main thread only.
    auto policy = std::make_shared<NavigationPolicy>(app, RedirectLoopGuard::Clock::now,
                                                     NavigationPolicy::log_to_stderr, message_language());
    description.on_navigation = [policy](const shell::NavigationRequest& request) {
        return policy->decide_navigation(request) ? shell::NavigationVerdict::allow
                                                  : shell::NavigationVerdict::cancel;
    };
    description.on_new_window = [policy](const shell::NavigationRequest& request) {
        return policy->decide_new_window(request);
    };
    description.downloads = std::make_shared<DownloadPlacement>(app);
    description.on_permission = decide_permission;
    // Web links to anywhere but the service; the service's own links stay in
    // the window, where the navigation policy sorts them out.
    description.link_leads_outside = [](const Url& url) {
        return (url.scheme() == "https" || url.scheme() == "http") && !url.same_origin(home_origin());
    };
    return description;
}

std::string create_main_window(shell::AppHandlePtr app, shell::WindowFactory& factory) {
    return factory.create_window(main_window_spec(app));
}

}  // namespace tovaru
