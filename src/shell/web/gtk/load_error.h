#pragma once

#include <glib.h>

#include "shell/web/load_failure.h"

namespace tovaru::shell::gtk {

// What the engine's error for a failed load says, in the shell's terms. The
// engine passes on the network stack's own errors (GIO's, the resolver's,
// TLS's) with their domains, and adds its own. No error at all, or one of a
// domain not known here, is `other`: the user is told the service could not
// be reached rather than nothing.
LoadError load_error_of(const GError* error);

}  // namespace tovaru::shell::gtk
