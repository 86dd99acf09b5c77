#pragma once

#include <webkit2/webkit2.h>

namespace tovaru::shell::gtk {

// Answers every permission request and permission query of the view's pages
// at once, by the view's permission callback; with no callback, everything is denied.
void connect_permission_requests(WebKitWebView* web_view);

}  // namespace tovaru::shell::gtk
