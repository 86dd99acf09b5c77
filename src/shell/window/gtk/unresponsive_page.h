#pragma once

#include <webkit2/webkit2.h>

namespace tovaru::shell::gtk {

class WebViewWindow;

// A page caught in a script that never ends (a bug, a runaway loop) keeps
// its web process busy: the engine stops getting answers from it and says so
// (the view's `is-web-process-responsive`). From the moment it does, the
// window's bar says "Tovaru is not responding" ("Tovaru が応答していません")
// with "Wait" and "Reload". Reload, and F5 or Ctrl+R meanwhile, restart the
// page (see restart_page). The message goes by itself as soon as the page
// answers again (the script ended), another page commits or the process
// ends; "Wait" puts it away and it comes back if the page still has not
// answered 10 s later. While the page does not answer, every window
// shortcut is the window's first (F6 to the bar, F5), since a key given to
// a busy page never comes back; the window and its bars stay usable
// throughout. Main thread.
void watch_responsiveness(WebViewWindow& window);

// Whether the page's web process answers the engine.
bool page_answers(WebKitWebView* web_view);

// Ends the page's web process and loads the page it showed in a new one. A
// plain reload would be queued behind the script that keeps the process
// busy, and never run.
void restart_page(WebKitWebView* web_view);

}  // namespace tovaru::shell::gtk
