#pragma once

#include <webkit2/webkit2.h>

namespace tovaru::shell::gtk {

// Routes the downloads of our web views to their download handler: it picks
// the destination, and hears how the download ended. Downloads of a view
// without a handler are left to the engine.
void connect_download_hooks(WebKitWebContext* context);

}  // namespace tovaru::shell::gtk
