#pragma once

#include <string>
#include <vector>

namespace tovaru::shell {

// The few texts the shell shows itself (the find bar, the context menu).
// Like the rest of the app they are Japanese unless the user's language says
// otherwise.
struct UiTexts {
    std::string open_in_browser;
    std::string find_placeholder;
    std::string find_next;
    std::string find_previous;
    std::string no_matches;
    // "3 matches"
    std::string matches(unsigned count) const;
    bool japanese = true;
};

// From the user's locale names, most preferred first; "C" and "POSIX" name
// no language and are passed over.
UiTexts ui_texts_for(const std::vector<std::string>& locale_names);

}  // namespace tovaru::shell
