#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace tovaru::shell::gtk {

// When the web process of `web_view` crashes, is killed or runs out of
// memory, the view starts over from `first_page`; when that keeps happening
// (see CrashLoopGuard) it shows `stopped_page` instead, a local page that
// says so and offers to try again. An empty `stopped_page` leaves the view
// empty then. Both are full URLs.
void recover_when_web_process_ends(WebKitWebView* web_view, const std::string& first_page,
                                   const std::string& stopped_page);

}  // namespace tovaru::shell::gtk
