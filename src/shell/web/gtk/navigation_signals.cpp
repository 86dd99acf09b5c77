#include "shell/web/gtk/navigation_signals.h"

#include "shell/runtime/gtk/gobject_ptr.h"
#include "shell/view/gtk/view_callbacks.h"
#include "url/url.h"

namespace tovaru::shell::gtk {

namespace {

// Whether the main frame has a load under way that has not committed yet.
// WebKitGTK's policy decision does not say which frame a request is for, and
// the rules need to know for requests that leave the window without a click.
// One case can be told: a server redirect while the main frame's load is
// still provisional belongs to the main frame, since the frames of the new
// page do not exist before it commits (only a frame of the old page that
// redirects in that same moment could be mistaken for it). Every other
// request counts as a frame's, which is the cautious side: the page's own
// script navigations outside without a click are held back with them. The
// view's state (ViewState::main_frame_provisional) keeps the answer.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer state) {
    static_cast<ViewState*>(state)->main_frame_provisional =
        event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED;
    if (event == WEBKIT_LOAD_COMMITTED) ++static_cast<ViewState*>(state)->pages_committed;
}

// Kept for the download that the action may turn into (see ViewState).
void remember_action(ViewState& state, WebKitNavigationAction* action) {
    WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
    const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (!uri) return;
    state.recent_actions.push_back({uri, webkit_navigation_action_is_user_gesture(action) != FALSE});
    if (state.recent_actions.size() > ViewState::kRecentActions) state.recent_actions.pop_front();
}

std::optional<NavigationRequest> request_of(const ViewState& state, WebKitNavigationAction* action) {
    WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
    const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (!uri) return std::nullopt;
    // The URL keeps the engine's text as it is; the policy compares paths in
    // that form and hands that text on.
    auto url = Url::parse(uri);
    if (!url) return std::nullopt;
    NavigationRequest result{*url};
    result.gesture =
        webkit_navigation_action_is_user_gesture(action) ? UserGesture::present : UserGesture::none;
    bool main_frame_redirect = webkit_navigation_action_is_redirect(action) && state.main_frame_provisional;
    result.frame = main_frame_redirect ? RequestFrame::top_level : RequestFrame::subframe;
    return result;
}

WebKitNavigationAction* action_of(WebKitPolicyDecision* decision) {
    return webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
}

void decide_navigation(const ViewState& state, WebKitPolicyDecision* decision) {
    const ViewCallbacks& callbacks = state.callbacks();
    auto request = request_of(state, action_of(decision));
    // A request whose URL we cannot read cannot be checked, so it does not load.
    if (!request || !callbacks.on_navigation) {
        if (request)
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return;
    }
    // A callback that throws has not allowed anything; no exception may unwind
    // into the engine.
    auto verdict = NavigationVerdict::cancel;
    try {
        verdict = callbacks.on_navigation(*request);
    } catch (...) {
    }
    if (verdict == NavigationVerdict::allow) {
        webkit_policy_decision_use(decision);
    } else {
        webkit_policy_decision_ignore(decision);
    }
}

// No second view is ever made; at most the target is loaded in this one.
void decide_new_window(WebKitWebView* web_view, const std::optional<NavigationRequest>& request,
                       const ViewCallbacks& callbacks) {
    if (!request || !callbacks.on_new_window) return;
    auto verdict = NewWindowVerdict::cancel;
    try {
        verdict = callbacks.on_new_window(*request);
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
    auto* pending = new PendingLoad{view_ref, request->url.original()};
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
                          WebKitPolicyDecisionType type, gpointer data) {
    auto& state = *static_cast<ViewState*>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) remember_action(state, action_of(decision));
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
            decide_navigation(state, decision);
            return TRUE;
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
            auto request = request_of(state, action_of(decision));
            webkit_policy_decision_ignore(decision);
            decide_new_window(web_view, request, state.callbacks());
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
GtkWidget* on_create(WebKitWebView* web_view, WebKitNavigationAction* action, gpointer data) {
    const auto& state = *static_cast<ViewState*>(data);
    decide_new_window(web_view, request_of(state, action), state.callbacks());
    return nullptr;
}

}  // namespace

void connect_navigation_signals(ViewState& state) {
    // The state belongs to the view's window, which outlives the view.
    WebKitWebView* web_view = state.web_view();
    g_signal_connect(web_view, "load-changed", G_CALLBACK(on_load_changed), &state);
    g_signal_connect(web_view, "decide-policy", G_CALLBACK(on_decide_policy), &state);
    g_signal_connect(web_view, "create", G_CALLBACK(on_create), &state);
}

}  // namespace tovaru::shell::gtk
