#include "shell/web/gtk/navigation_signals.h"

#include <memory>
#include <utility>

#include "shell/glib/gobject_ptr.h"
#include "shell/glib/signal_connect.h"
#include "shell/web/gtk/view_callbacks.h"
#include "url/url.h"

namespace tovaru::shell::gtk {

namespace {

// The handlers of one view's signals, over the view's state. Owned by the
// view's handlers; the state belongs to the view's window, which outlives
// the view.
class NavigationSignals {
public:
    explicit NavigationSignals(ViewState& state) : m_state(state) {}

    gboolean button_pressed(GdkEventButton* event);
    gboolean key_pressed(GdkEventKey* event);
    gboolean touched(GdkEvent* event);
    void load_changed(WebKitLoadEvent event);
    void uri_changed(GParamSpec* property);
    gboolean decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
    GtkWidget* create(WebKitNavigationAction* action);

private:
    ViewState& m_state;
};

// The real input the window sees on its view, before the page does: GTK
// runs these handlers ahead of the view's own. They decide nothing here;
// they tell the consent what the user did.
gboolean NavigationSignals::button_pressed(GdkEventButton* event) {
    auto& consent = m_state.consent;
    if (event->type == GDK_BUTTON_PRESS)
        consent.input_seen(UserInput::press);
    else if (event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS)
        consent.input_seen(UserInput::double_click_press);
    return FALSE;
}

gboolean NavigationSignals::key_pressed(GdkEventKey* event) {
    auto& state = m_state;
    // A modifier alone activates nothing in a page. A key the page left
    // alone comes to the view a second time through the window (see
    // window_actions.cpp), with the same time: it is the same press.
    if (event->is_modifier || (state.last_key_time && event->time == state.last_key_time)) return FALSE;
    state.last_key_time = event->time;
    state.consent.input_seen(UserInput::press);
    return FALSE;
}

gboolean NavigationSignals::touched(GdkEvent* event) {
    if (event->type == GDK_TOUCH_BEGIN) m_state.consent.input_seen(UserInput::press);
    return FALSE;
}

// Whether the main frame has a load under way that has not committed yet,
// and whether the user made it. WebKitGTK's policy decision does not say
// which frame a request is for, and the rules need to know for requests
// that leave the window without a click. One case can be told: a server
// redirect while the main frame's load is still provisional belongs to the
// main frame, since the frames of the new page do not exist before it
// commits (only a frame of the old page that redirects in that same moment
// could be mistaken for it). Every other request counts as a frame's, which
// is the cautious side. The URL the engine shows for the main frame's load
// tells the consent whether the user asked for it; only such a page, once
// committed, renews what the page may do without the user (a reload or a
// script's navigation does not). Only a load the window asked the engine
// for shows its URL as it starts; one the page started (a link click, a
// script) still shows the page's own and names its URL a moment later;
// one that turns into a download never names it.
void NavigationSignals::load_changed(WebKitLoadEvent event) {
    auto& state = m_state;
    state.main_frame_provisional = event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED;
    if (event == WEBKIT_LOAD_STARTED) {
        const gchar* uri = webkit_web_view_get_uri(state.web_view());
        state.provisional_user_made = uri && state.consent.made_by_user(uri);
    }
    if (event != WEBKIT_LOAD_COMMITTED) return;
    if (std::exchange(state.provisional_user_made, false)) {
        state.consent.user_navigation_committed();
        ++state.user_pages;
    }
    state.consent.main_load_committed();
}

void NavigationSignals::uri_changed(GParamSpec*) {
    auto& state = m_state;
    if (!state.main_frame_provisional || state.provisional_user_made) return;
    const gchar* uri = webkit_web_view_get_uri(state.web_view());
    state.provisional_user_made = uri && state.consent.made_by_user(uri);
}

const gchar* uri_of(WebKitNavigationAction* action) {
    WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
    return request ? webkit_uri_request_get_uri(request) : nullptr;
}

// How the request came about. The engine names a pointer click on a link
// or a form's button by the button only when the event was trusted: a
// page's own .click() has none. The gesture flag alone says little (it
// lasts a second on the page's timers), so the consent weighs it against
// the real input seen.
RequestOrigin origin_of(ViewState& state, WebKitNavigationAction* action, const std::string& uri) {
    const WebKitNavigationType type = webkit_navigation_action_get_navigation_type(action);
    const bool clicked = type == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED || type == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED;
    if (clicked && webkit_navigation_action_get_mouse_button(action) != 0) return RequestOrigin::link_click;
    const bool gesture = webkit_navigation_action_is_user_gesture(action) != FALSE;
    // The window's own load for the user records no gesture in the engine.
    if (!gesture && state.consent.take_user_load(uri)) return RequestOrigin::user_load;
    if (webkit_navigation_action_is_redirect(action) && state.main_frame_provisional)
        return state.provisional_user_made ? RequestOrigin::user_load : RequestOrigin::server_redirect;
    return gesture ? RequestOrigin::page_with_gesture : RequestOrigin::page;
}

struct ActionRequest {
    NavigationRequest request;
    RequestOrigin origin;
};

std::optional<ActionRequest> request_of(ViewState& state, WebKitNavigationAction* action) {
    const gchar* uri = uri_of(action);
    if (!uri) return std::nullopt;
    // The URL keeps the engine's text as it is; the policy compares paths in
    // that form and hands that text on.
    auto url = Url::parse(uri);
    if (!url) return std::nullopt;
    const RequestOrigin origin = origin_of(state, action, uri);
    NavigationRequest result{*url};
    result.gesture = origin == RequestOrigin::page ? UserGesture::none : UserGesture::present;
    const bool main_frame_redirect = webkit_navigation_action_is_redirect(action) && state.main_frame_provisional;
    result.frame = main_frame_redirect ? RequestFrame::top_level : RequestFrame::subframe;
    // The state belongs to the view's window and outlives the decision.
    result.consent = [consent = &state.consent, origin, target = std::string(uri)] {
        return consent->outside_action(origin, target);
    };
    return ActionRequest{std::move(result), origin};
}

WebKitNavigationAction* action_of(WebKitPolicyDecision* decision) {
    return webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
}

void decide_navigation(ViewState& state, WebKitPolicyDecision* decision) {
    const ViewCallbacks& callbacks = state.callbacks();
    auto action = request_of(state, action_of(decision));
    auto request = action ? std::optional<NavigationRequest>(action->request) : std::nullopt;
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
        state.consent.loads_in_window(action->origin, request->url.original());
        webkit_policy_decision_use(decision);
    } else {
        webkit_policy_decision_ignore(decision);
    }
}

// No second view is ever made; at most the target is loaded in this one.
void decide_new_window(WebKitWebView* web_view, ViewState& state, const std::optional<ActionRequest>& action) {
    const ViewCallbacks& callbacks = state.callbacks();
    if (!action || !callbacks.on_new_window) return;
    const NavigationRequest& request = action->request;
    auto verdict = NewWindowVerdict::cancel;
    try {
        verdict = callbacks.on_new_window(request);
    } catch (...) {
    }
    if (verdict != NewWindowVerdict::load_in_window) return;
    // The engine records no gesture for a load the window makes, so what
    // the user clicked is handed on to it: a clicked attachment opened in
    // a "new window" downloads as clicked, never asked about. The second
    // click of a double-click loads nothing more.
    const std::string& uri = request.url.original();
    switch (state.consent.loads_in_window(action->origin, uri)) {
        case RequestOrigin::link_click:
        case RequestOrigin::user_load:
            state.consent.user_load(uri);
            break;
        case RequestOrigin::page_with_gesture:
            break;
        case RequestOrigin::page:
        case RequestOrigin::server_redirect:
            if (action->origin == RequestOrigin::link_click) return;
            break;
    }
    // Loaded from the main loop rather than from inside the engine's
    // decision; the load passes the navigation decision like any other.
    GWeakRef* view_ref = g_new0(GWeakRef, 1);
    g_weak_ref_init(view_ref, web_view);
    struct PendingLoad {
        GWeakRef* view;
        std::string uri;
    };
    auto* pending = new PendingLoad{view_ref, uri};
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

gboolean NavigationSignals::decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    auto& state = m_state;
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
            decide_navigation(state, decision);
            return TRUE;
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
            auto action = request_of(state, action_of(decision));
            webkit_policy_decision_ignore(decision);
            decide_new_window(state.web_view(), state, action);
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
GtkWidget* NavigationSignals::create(WebKitNavigationAction* action) {
    decide_new_window(m_state.web_view(), m_state, request_of(m_state, action));
    return nullptr;
}

}  // namespace

void connect_navigation_signals(ViewState& state) {
    WebKitWebView* web_view = state.web_view();
    auto owned = std::make_unique<NavigationSignals>(state);
    NavigationSignals* signals = owned.get();
    connect<&NavigationSignals::button_pressed>(web_view, "button-press-event", signals);
    connect<&NavigationSignals::key_pressed>(web_view, "key-press-event", signals);
    connect<&NavigationSignals::touched>(web_view, "touch-event", signals);
    connect<&NavigationSignals::load_changed>(web_view, "load-changed", signals);
    connect<&NavigationSignals::uri_changed>(web_view, "notify::uri", signals);
    connect<&NavigationSignals::decide_policy>(web_view, "decide-policy", signals);
    connect_owned<&NavigationSignals::create>(web_view, "create", std::move(owned));
}

}  // namespace tovaru::shell::gtk
