#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "shell/api/desktop_services.h"
#include "shell/api/window_spec.h"

namespace tovaru::shell::gtk {

// What the features decided about one web view, kept on the view itself so
// that engine callbacks (policy, downloads, commands) can find it. A view
// without hooks is not one of ours and gets nothing.
struct WebViewHooks {
    std::string label;
    std::function<NavigationVerdict(const NavigationRequest&)> on_navigation;
    std::function<NewWindowVerdict(const NavigationRequest&)> on_new_window;
    std::shared_ptr<DownloadHandler> downloads;
    std::function<PermissionVerdict(const PermissionRequest&)> on_permission;
    std::function<bool(const Url&)> link_leads_outside;
    // The application's opener; it outlives every view.
    Opener* opener = nullptr;
};

// The view owns the hooks from here on; they go when the view goes.
void attach_hooks(WebKitWebView* web_view, std::unique_ptr<WebViewHooks> hooks);
WebViewHooks* hooks_of(WebKitWebView* web_view);

// The web view that a window of ours shows, or nullptr.
void remember_web_view(GtkWindow* window, WebKitWebView* web_view);
WebKitWebView* web_view_in(GtkWindow* window);

}  // namespace tovaru::shell::gtk
