#include "shell/web/gtk/view_callbacks.h"

#include <unordered_map>

namespace tovaru::shell::gtk {

namespace {

// Our views by their engine object. A view is in here exactly as long as its
// state exists; GTK runs on one thread, so no lock.
std::unordered_map<WebKitWebView*, ViewState*>& views() {
    static auto* known = new std::unordered_map<WebKitWebView*, ViewState*>;
    return *known;
}

}  // namespace

ViewState::ViewState(WebKitWebView* web_view, ViewCallbacks callbacks)
    : m_web_view(web_view), m_callbacks(std::move(callbacks)) {
    views()[web_view] = this;
}

ViewState::~ViewState() {
    auto found = views().find(m_web_view);
    if (found != views().end() && found->second == this) views().erase(found);
}

ViewState* ViewState::of(WebKitWebView* web_view) {
    auto found = views().find(web_view);
    return found == views().end() ? nullptr : found->second;
}

}  // namespace tovaru::shell::gtk
