#include "shell/web/gtk/web_view_hooks.h"

namespace tovaru::shell::gtk {

namespace {

constexpr const char* kHooksKey = "tovaru-web-view-hooks";
constexpr const char* kWebViewKey = "tovaru-web-view";

}  // namespace

void attach_hooks(WebKitWebView* web_view, std::unique_ptr<WebViewHooks> hooks) {
    g_object_set_data_full(G_OBJECT(web_view), kHooksKey, hooks.release(),
                           [](gpointer data) { delete static_cast<WebViewHooks*>(data); });
}

WebViewHooks* hooks_of(WebKitWebView* web_view) {
    if (!web_view) return nullptr;
    return static_cast<WebViewHooks*>(g_object_get_data(G_OBJECT(web_view), kHooksKey));
}

// The window holds its web view for as long as both exist (the view is its
// descendant), so a plain pointer is enough.
void remember_web_view(GtkWindow* window, WebKitWebView* web_view) {
    g_object_set_data(G_OBJECT(window), kWebViewKey, web_view);
}

WebKitWebView* web_view_in(GtkWindow* window) {
    if (!window) return nullptr;
    return static_cast<WebKitWebView*>(g_object_get_data(G_OBJECT(window), kWebViewKey));
}

}  // namespace tovaru::shell::gtk
