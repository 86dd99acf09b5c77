#pragma once

#include "url/url.h"

namespace tovaru::shell {

// Whether the window may step back or forward in its history from the page
// at `from` to the page at `to`. The shell's own pages (the start page) are
// a way in, not a place to return to: once the window has left them, a step
// back never leads there.
bool history_step_allowed(const Url& from, const Url& to);

}  // namespace tovaru::shell
