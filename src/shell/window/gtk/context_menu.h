#pragma once

#include <webkit2/webkit2.h>

#include "shell/window/ui_texts.h"

namespace tovaru::shell::gtk {

// The engine's context menu, fitted to a one-window app: no "open in new
// window" items, no inspector unless built with developer tools, and "Open in
// browser" on links that lead away from the window's own pages.
void connect_context_menu(WebKitWebView* web_view, const UiTexts& texts);

}  // namespace tovaru::shell::gtk
