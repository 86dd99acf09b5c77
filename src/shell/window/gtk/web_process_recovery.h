#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "shell/window/ui_texts.h"

namespace tovaru::shell::gtk {

// When the web process of `web_view` crashes, is killed or runs out of
// memory, the view starts over from `first_page` (the start page, which
// finds its own way back to the service), so a crash never leaves an empty
// window. When that keeps happening (three ends within a minute, see
// CrashLoopGuard) it stops: it shows `stopped_page`, a local page in
// Japanese or English that says so and offers to try again, and from then
// on an end of the web process starts no new one until the user asks.
// Where that page cannot be shown (its own process ended too, or
// `stopped_page` is empty), a bar above the empty view says the same and
// offers "Try again" ("もう一度試す"), a button of the window's own that
// needs no web process. Trying again starts over from `first_page`. Both
// are full URLs.
void recover_when_web_process_ends(WebKitWebView* web_view, const std::string& first_page,
                                   const std::string& stopped_page, const UiTexts& texts);

}  // namespace tovaru::shell::gtk
