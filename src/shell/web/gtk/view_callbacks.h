#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shell/api/desktop_integration.h"
#include "shell/api/window_options.h"
#include "shell/consent/user_consent.h"

namespace tovaru::shell::gtk {

// What the features decided about one web view: the window's callbacks,
// which the engine's signal handlers (policy, permissions, downloads,
// commands) call, and what the shell adds to them. They are its base, not a
// member, so that the handlers reach each callback by its own name. A view
// without them is not one of ours and gets nothing.
struct ViewCallbacks : WindowCallbacks {
    std::string label;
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

    // Whether the main frame's load under way is one the user made (see
    // navigation_signals.cpp): its commit starts a new page for the consent.
    bool provisional_user_made = false;
    // What the page may do beyond the window, from the user's real input.
    UserConsent consent;
    // The time of the last key press the consent was told of.
    std::uint32_t last_key_time = 0;
    // Pages the user made that have committed so far; what the last one
    // left waiting goes with it.
    std::uint64_t user_pages = 0;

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
