#include "app/main_window.h"

#include "app/site_bridge_script.h"
#include "desktop/download_placement.h"
#include "navigation/navigation_policy.h"
#include "shell/names.h"

namespace tovaru {

shell::WindowSpec main_window_spec(const shell::AppHandlePtr& app) {
    shell::WindowSpec spec;
    spec.label = shell::kMainLabel;
    spec.first_page = "index.html";
    spec.title = "Tovaru";
    spec.width = 1280;
    spec.height = 840;
    spec.min_width = 420;
    spec.min_height = 560;
    spec.document_start_script = site_bridge_script();
    spec.on_navigation = [app](const Url& url) {
        return decide_navigation(app, url) ? shell::NavigationVerdict::allow : shell::NavigationVerdict::cancel;
    };
    spec.on_new_window = [app](const Url& url) { return decide_new_window(app, url); };
    spec.downloads = std::make_shared<DownloadPlacement>(app);
    return spec;
}

std::string create_main_window(shell::AppHandlePtr app, shell::WindowFactory& factory) {
    return factory.create_window(main_window_spec(app));
}

}  // namespace tovaru
