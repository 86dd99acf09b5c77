#pragma once

#include <webkit2/webkit2.h>

namespace tovaru::shell::gtk {

// Puts the context's web processes (the pages' code, the service's and the
// frames it embeds) into the engine's own sandbox: each in a mount, PID and
// UTS namespace of its own that sees the system's libraries, fonts and
// settings but not the user's files. Must run before the context starts its
// first web process.
//
// Where the sandbox cannot start (no bubblewrap, no namespaces or no new
// system-call filters to be had, as in some containers, a display it cannot
// reach), the engine would abort the whole app at the first page; the context
// then runs without it, and one line on standard error says so and why, the
// first time a context asks.
void confine_web_processes(WebKitWebContext* context);

}  // namespace tovaru::shell::gtk
