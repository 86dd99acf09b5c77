#pragma once

#include <webkit2/webkit2.h>

namespace tovaru::shell::gtk {

class WebViewWindow;

// A page caught in a script that never ends (a bug, a runaway loop) keeps
// its web process busy: the engine stops getting answers from it and says so
// (the view's `is-web-process-responsive`). From then on the window's bar
// says that Tovaru is not responding and offers to wait or to reload. The
// message goes by itself as soon as the page answers again (the script
// ended, another page took its place, the process ended); "Wait" puts it
// away and it comes back if the page still has not answered a while later.
// Main thread.
void watch_responsiveness(WebViewWindow& window);

// Whether the page's web process answers the engine.
bool page_answers(WebKitWebView* web_view);

// Ends the page's web process and loads the page it showed in a new one. A
// plain reload would be queued behind the script that keeps the process
// busy, and never run.
void restart_page(WebKitWebView* web_view);

}  // namespace tovaru::shell::gtk
