#pragma once

#include <gio/gio.h>

#include <functional>

namespace tovaru::shell::gtk {

// Runs `work` on the main thread with the session bus, connecting to it
// first (asynchronously) when needed. The connection is nullptr when there
// is no session bus; callers that have a fallback use it then.
void with_session_bus(std::function<void(GDBusConnection*)> work);

}  // namespace tovaru::shell::gtk
