#pragma once

#include <string>
#include <vector>

namespace tovaru::shell {

// The few texts the shell shows itself (the find bar, the context menu).
// They sit among the engine's and GTK's own texts, which follow the user's
// locale, so they do too: Japanese for a Japanese locale, English otherwise
// (the "C" locale included), never a mix of both in one menu.
struct UiTexts {
    std::string open_in_browser;
    std::string find_placeholder;
    std::string find_next;
    std::string find_previous;
    std::string no_matches;
    // A close button's name (the find bar's, the message bar's).
    std::string close;
    // "3 matches"
    std::string matches(unsigned count) const;
    bool japanese = false;
};

// From the user's locale names, most preferred first; "C" and "POSIX" name
// no language and are passed over.
UiTexts ui_texts_for(const std::vector<std::string>& locale_names);

}  // namespace tovaru::shell
