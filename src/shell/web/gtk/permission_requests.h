#pragma once

#include <webkit2/webkit2.h>

namespace tovaru::shell::gtk {

// Answers every permission request and permission query of the view's pages
// at once, by the view's permission callback; with no callback, everything is denied.
// Where the engine lets the app answer navigator.permissions.query() (the
// location, for one), the answer is "prompt" for what the callback would
// grant when the user acts (the clipboard on the service) and "denied" for
// everything else; the engine answers camera and notification queries
// itself ("prompt"), but the request that follows is denied all the same.
void connect_permission_requests(WebKitWebView* web_view);

}  // namespace tovaru::shell::gtk
