#pragma once

#include "shell/window/window_shortcuts.h"

namespace tovaru::shell::gtk {

class WebViewWindow;

// Carries out one of the window's own actions on a window of ours. Main
// thread only.
void perform_window_action(WebViewWindow& window, WindowAction action);

// Routes the keyboard, the mouse's back and forward buttons and Ctrl+scroll
// to the actions: the page sees each key first, and only a key it did not
// consume reaches the window's shortcuts (quit excepted).
void connect_window_actions(WebViewWindow& window);

}  // namespace tovaru::shell::gtk
