/*
 * Keeps a view's hooks in its GObject data, so signal callbacks can find them from the view alone.
 */
#include "shell/gtk/web_view_hooks.h"

namespace tovaru::shell::gtk {

namespace {

constexpr const char* kHooksKey = "tovaru-web-view-hooks";

}  // namespace

void attach_hooks(WebKitWebView* web_view, std::unique_ptr<WebViewHooks> hooks) {
    // Attaching again deletes the earlier hooks and invalidates pointers from hooks_of.
    g_object_set_data_full(G_OBJECT(web_view), kHooksKey, hooks.release(),
                           [](gpointer data) { delete static_cast<WebViewHooks*>(data); });
}

WebViewHooks* hooks_of(WebKitWebView* web_view) {
    if (!web_view) return nullptr;
    return static_cast<WebViewHooks*>(g_object_get_data(G_OBJECT(web_view), kHooksKey));
}

}  // namespace tovaru::shell::gtk
