#pragma once

#include "shell/web/gtk/view_callbacks.h"

namespace tovaru::shell::gtk {

// Connects the view's navigation and new-window decisions to its callbacks, and
// makes sure the engine never opens a second view on its own.
void connect_navigation_signals(ViewState& state);

}  // namespace tovaru::shell::gtk
