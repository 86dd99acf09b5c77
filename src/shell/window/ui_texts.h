#pragma once

#include <string>

#include "base/native_language.h"

namespace tovaru::shell {

// The few texts the shell shows itself in the window (the find bar, the
// context menu, the bar offered when the page cannot be shown), in the
// language native_language() gives: the engine's and GTK's own texts around
// them follow the same locale, so one menu never mixes two languages.
struct UiTexts {
    Language language;
    std::string open_in_browser;
    std::string find_placeholder;
    std::string find_next;
    std::string find_previous;
    std::string no_matches;
    std::string web_process_stopped;
    std::string try_again;
    // A close button's name (the find bar's, the message bar's).
    std::string close;
    // The find bar's close button, named apart from the window's other
    // close buttons so that a screen reader user can tell which bar goes.
    std::string close_find_bar;
    // The find bar's place among the matches: "2 of 3".
    std::string match_of(unsigned position, unsigned total) const;
};

const UiTexts& ui_texts(Language language);

}  // namespace tovaru::shell
