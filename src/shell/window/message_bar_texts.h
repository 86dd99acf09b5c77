#pragma once

#include <string>

#include "base/native_language.h"

namespace tovaru::shell {

// The message bar's own words, in the language native_language() gives,
// like the rest of the window's texts.
struct MessageBarTexts {
    Language language;
    // The close button's name: distinct from the find bar's and the
    // downloads panel's, so a screen reader user knows which one it puts away.
    std::string close;
    // Added to a message that took the place of `count` others too quickly
    // to be read: "(and 3 more)". Empty for 0.
    std::string and_more(unsigned count) const;
};

const MessageBarTexts& message_bar_texts(Language language);

}  // namespace tovaru::shell
