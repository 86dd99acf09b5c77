#pragma once

#include <webkit2/webkit2.h>

#include "shell/window/ui_texts.h"

namespace tovaru::shell::gtk {

// The engine's context menu, fitted to a one-window app: no "open in new
// window" items (there is one window), no inspector unless built with
// developer tools (-DTOVARU_DEVELOPER_TOOLS=ON), and "Open in Browser" on
// links that lead away from the window's own pages: exactly the http and
// https links the navigation policy would hand to the browser, by its own
// classification, so a Figma view, which loads in the window, gets none.
void connect_context_menu(WebKitWebView* web_view, const UiTexts& texts);

}  // namespace tovaru::shell::gtk
