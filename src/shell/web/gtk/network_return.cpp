/*
 * Keeps one heap-allocated watch per web view, which compares the network monitor's state with the
 * last one it saw. Both monitor signals lead to the same check, and a change from unusable to
 * usable dispatches the event by script in the page. The watch is freed through a weak reference
 * on the view.
 */
#include "shell/web/gtk/network_return.h"

#include <cstring>

#include "shell/api/names.h"
#include "shell/glib/signal_connect.h"

namespace tovaru::shell::gtk {

namespace {

GNetworkMonitor* monitor() { return g_network_monitor_get_default(); }

// Usable: there is a network, and it does not hold everything back until
// the user signs in to it.
bool usable_now() {
    return g_network_monitor_get_network_available(monitor()) &&
           g_network_monitor_get_connectivity(monitor()) != G_NETWORK_CONNECTIVITY_PORTAL;
}

// The colon must follow directly, so that a longer scheme with the same start does not match: for
// "app", "apple:x" fails at 'l'. Equal prefixes also mean that uri[length] is at worst the
// terminator.
bool shows_own_page(WebKitWebView* view) {
    const gchar* uri = webkit_web_view_get_uri(view);
    const std::size_t length = std::strlen(kAssetScheme);
    return uri && std::strncmp(uri, kAssetScheme, length) == 0 && uri[length] == ':';
}

struct NetworkReturn {
    WebKitWebView* view;
    bool usable = usable_now();
    gulong changed = 0;
    gulong connectivity = 0;

    void network_changed(gboolean) { check(); }
    void connectivity_changed(GParamSpec*) { check(); }
    void check();
};

void NetworkReturn::check() {
    const bool now_usable = usable_now();
    const bool back = now_usable && !usable;
    // Stored before the early return, so a return seen while another site's page is shown is used
    // up, not sent later. If both signals report one change, the second finds true here and sends
    // nothing.
    usable = now_usable;
    if (!back || !shows_own_page(view)) return;
    webkit_web_view_evaluate_javascript(view, "window.dispatchEvent(new Event('online'));", -1, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

void pass_network_return_to_own_pages(WebKitWebView* web_view) {
    auto* watch = new NetworkReturn{web_view};
    watch->changed = connect<&NetworkReturn::network_changed>(monitor(), "network-changed", watch);
    watch->connectivity =
        connect<&NetworkReturn::connectivity_changed>(monitor(), "notify::connectivity", watch);
    // The monitor lives for the process; the view may go first.
    g_object_weak_ref(
        G_OBJECT(web_view),
        +[](gpointer data, GObject*) {
            auto* self = static_cast<NetworkReturn*>(data);
            // Both handlers hold this pointer, so they must go before the delete.
            g_signal_handler_disconnect(monitor(), self->changed);
            g_signal_handler_disconnect(monitor(), self->connectivity);
            delete self;
        },
        watch);
}

GNetworkConnectivity network_connectivity() {
    if (!g_network_monitor_get_network_available(monitor())) return G_NETWORK_CONNECTIVITY_LOCAL;
    return g_network_monitor_get_connectivity(monitor());
}

}  // namespace tovaru::shell::gtk
