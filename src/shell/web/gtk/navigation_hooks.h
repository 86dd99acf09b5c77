#pragma once

#include <webkit2/webkit2.h>

namespace tovaru::shell::gtk {

// Connects the view's navigation and new-window decisions to its hooks, and
// makes sure the engine never opens a second view on its own.
void connect_navigation_hooks(WebKitWebView* web_view);

}  // namespace tovaru::shell::gtk
