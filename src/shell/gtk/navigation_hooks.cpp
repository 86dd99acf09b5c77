#include "shell/gtk/navigation_hooks.h"

#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/web_view_hooks.h"
#include "url/url.h"

namespace tovaru::shell::gtk {

namespace {

std::optional<Url> action_url(WebKitNavigationAction* action) {
    WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
    const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (!uri) return std::nullopt;
    return Url::parse(uri);
}

std::optional<Url> requested_url(WebKitPolicyDecision* decision) {
    return action_url(
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
}

void decide_navigation(WebKitPolicyDecision* decision, const WebViewHooks& hooks) {
    auto url = requested_url(decision);
    // A request whose URL we cannot read cannot be checked, so it does not load.
    if (!url || !hooks.on_navigation) {
        if (url)
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return;
    }
    // A hook that throws has not allowed anything; no exception may unwind
    // into the engine.
    auto verdict = NavigationVerdict::cancel;
    try {
        verdict = hooks.on_navigation(*url);
    } catch (...) {
    }
    if (verdict == NavigationVerdict::allow) {
        webkit_policy_decision_use(decision);
    } else {
        webkit_policy_decision_ignore(decision);
    }
}

// No second view is ever made; at most the target is loaded in this one.
void decide_new_window(WebKitWebView* web_view, const std::optional<Url>& url, const WebViewHooks& hooks) {
    if (!url || !hooks.on_new_window) return;
    auto verdict = NewWindowVerdict::cancel;
    try {
        verdict = hooks.on_new_window(*url);
    } catch (...) {
    }
    if (verdict != NewWindowVerdict::load_in_window) return;
    // Loaded from the main loop rather than from inside the engine's
    // decision; the load passes the navigation decision like any other.
    GWeakRef* view_ref = g_new0(GWeakRef, 1);
    g_weak_ref_init(view_ref, web_view);
    struct PendingLoad {
        GWeakRef* view;
        std::string uri;
    };
    auto* pending = new PendingLoad{view_ref, url->str()};
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* load = static_cast<PendingLoad*>(data);
            GObjectPtr<WebKitWebView> view(static_cast<WebKitWebView*>(g_weak_ref_get(load->view)));
            if (view) webkit_web_view_load_uri(view.get(), load->uri.c_str());
            return G_SOURCE_REMOVE;
        },
        pending,
        [](gpointer data) {
            auto* load = static_cast<PendingLoad*>(data);
            g_weak_ref_clear(load->view);
            g_free(load->view);
            delete load;
        });
}

gboolean on_decide_policy(WebKitWebView* web_view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
    WebViewHooks* hooks = hooks_of(web_view);
    if (!hooks) return FALSE;
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
            decide_navigation(decision, *hooks);
            return TRUE;
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
            auto url = requested_url(decision);
            webkit_policy_decision_ignore(decision);
            decide_new_window(web_view, url, *hooks);
            return TRUE;
        }
        default:
            // Responses keep the engine's choice: show what it can show,
            // download what it cannot.
            return FALSE;
    }
}

// window.open() asks for a view here without a new-window decision first
// (link targets get the decision and, ignored there, never come here).
GtkWidget* on_create(WebKitWebView* web_view, WebKitNavigationAction* action, gpointer) {
    if (WebViewHooks* hooks = hooks_of(web_view)) decide_new_window(web_view, action_url(action), *hooks);
    return nullptr;
}

}  // namespace

void connect_navigation_hooks(WebKitWebView* web_view) {
    g_signal_connect(web_view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(web_view, "create", G_CALLBACK(on_create), nullptr);
}

}  // namespace tovaru::shell::gtk
