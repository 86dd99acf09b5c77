#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "shell/window_spec.h"

namespace tovaru::shell::gtk {

// What the features decided about one web view, kept on the view itself so
// that engine callbacks (policy, downloads, commands) can find it. A view
// without hooks is not one of ours and gets nothing.
struct WebViewHooks {
    std::string label;
    std::function<NavigationVerdict(const NavigationRequest&)> on_navigation;
    std::function<NewWindowVerdict(const NavigationRequest&)> on_new_window;
    std::shared_ptr<DownloadHandler> downloads;
};

// The view owns the hooks from here on; they go when the view goes.
void attach_hooks(WebKitWebView* web_view, std::unique_ptr<WebViewHooks> hooks);
WebViewHooks* hooks_of(WebKitWebView* web_view);

}  // namespace tovaru::shell::gtk
