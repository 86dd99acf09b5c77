#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "shell/api/desktop_services.h"
#include "shell/api/window_spec.h"

namespace tovaru::shell::gtk {

// What the features decided about one web view: the callbacks that the
// engine's signal handlers (policy, permissions, downloads, commands) call.
// A view without them is not one of ours and gets nothing.
struct ViewCallbacks {
    std::string label;
    std::function<NavigationVerdict(const NavigationRequest&)> on_navigation;
    std::function<NewWindowVerdict(const NavigationRequest&)> on_new_window;
    std::shared_ptr<DownloadHandler> downloads;
    std::function<PermissionVerdict(const PermissionRequest&)> on_permission;
    std::function<bool(const Url&)> link_leads_outside;
    // The application's opener; it outlives every view.
    Opener* opener = nullptr;
};

// One web view of ours below its window: the features' callbacks and what
// the engine's signal handlers need to remember about it. Owned by the
// window; known by its view (for signals of the whole web context, which
// name only the view) from construction until destruction. Main thread only.
class ViewState {
public:
    ViewState(WebKitWebView* web_view, ViewCallbacks callbacks);
    ~ViewState();
    ViewState(const ViewState&) = delete;
    ViewState& operator=(const ViewState&) = delete;

    // The state of one of our views, or nullptr.
    static ViewState* of(WebKitWebView* web_view);

    WebKitWebView* web_view() const { return m_web_view; }
    const ViewCallbacks& callbacks() const { return m_callbacks; }

    // Whether the main frame has a load under way that has not committed
    // yet (see navigation_signals.cpp for why it matters).
    bool main_frame_provisional = false;

    // The last few navigation actions (their URLs, and whether the user's
    // click or key led to them), newest last. A download names only its
    // request, so this is how its start learns whether the user asked for it.
    struct RecentAction {
        std::string uri;
        bool user_gesture = false;
    };
    static constexpr std::size_t kRecentActions = 16;
    std::deque<RecentAction> recent_actions;
    // Main-frame loads committed so far: a new page each time.
    std::uint64_t pages_committed = 0;

private:
    WebKitWebView* m_web_view;
    ViewCallbacks m_callbacks;
};

// The callbacks of one of our views, or nullptr.
inline const ViewCallbacks* callbacks_of(WebKitWebView* web_view) {
    const ViewState* state = ViewState::of(web_view);
    return state ? &state->callbacks() : nullptr;
}

}  // namespace tovaru::shell::gtk
