#pragma once

#include <webkit2/webkit2.h>

namespace tovaru::shell::gtk {

// Tells the view's own pages (the asset scheme's: the start page, the
// failure page) that the network is back, as the "online" event they
// already wait for. The app's own process watches the desktop's network
// monitor (GIO's GNetworkMonitor: the network is back when there is a route
// beyond the computer and no sign-in is asked for); a sandboxed web process
// does not always learn of it by itself, and its pages would wait for their
// next scheduled try.
void pass_network_return_to_own_pages(WebKitWebView* web_view);

// What the desktop's network monitor says now.
GNetworkConnectivity network_connectivity();

}  // namespace tovaru::shell::gtk
