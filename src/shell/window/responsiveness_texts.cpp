/*
 * Picks between two constant tables, both built on the first call and kept until the program
 * exits, so the returned reference stays usable.
 */
#include "shell/window/responsiveness_texts.h"

namespace tovaru::shell {

const ResponsivenessTexts& responsiveness_texts(Language language) {
    static const ResponsivenessTexts japanese{
        .language = Language::japanese,
        .not_responding = "Tovaru が応答していません",
        .wait = "待つ",
        .reload = "再読み込み",
    };
    static const ResponsivenessTexts english{
        .language = Language::english,
        .not_responding = "Tovaru is not responding",
        .wait = "Wait",
        .reload = "Reload",
    };
    // Every value other than japanese falls back to English.
    return language == Language::japanese ? japanese : english;
}

}  // namespace tovaru::shell
