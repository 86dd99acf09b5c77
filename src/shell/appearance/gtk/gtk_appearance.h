#pragma once

#include "shell/appearance/desktop_appearance.h"

namespace tovaru::shell::gtk {

// Hands the desktop's appearance to GTK's default settings, which the web
// engine follows: the dark preference becomes the pages'
// `prefers-color-scheme`. A setting is only touched when the decision about
// it changes, so GTK and the engine see no change notices for nothing.
class GtkAppearance {
public:
    void apply(const AppearanceDecision& decision);

private:
    // What was last given to GTK; an empty optional is GTK's own value.
    AppearanceDecision m_applied;
};

}  // namespace tovaru::shell::gtk
