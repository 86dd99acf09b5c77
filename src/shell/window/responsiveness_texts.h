#pragma once

#include <string>

#include "base/native_language.h"

namespace tovaru::shell {

// What the window says when its page stops answering, in the language
// native_language() gives, like the rest of the window's own texts.
struct ResponsivenessTexts {
    Language language;
    std::string not_responding;
    std::string wait;
    std::string reload;
};

const ResponsivenessTexts& responsiveness_texts(Language language);

}  // namespace tovaru::shell
