/*
 * Keeps one constant table of the message bar's words per language, from which and_more() takes
 * its language too.
 */
#include "shell/window/message_bar_texts.h"

namespace tovaru::shell {

std::string MessageBarTexts::and_more(unsigned count) const {
    if (count == 0) return {};
    // Neither language's form begins with a space, so whoever appends it to a message supplies the
    // gap.
    if (language == Language::japanese) return "（ほか " + std::to_string(count) + " 件）";
    return "(and " + std::to_string(count) + " more)";
}

const MessageBarTexts& message_bar_texts(Language language) {
    static const MessageBarTexts japanese{
        .language = Language::japanese,
        .close = "メッセージを閉じる",
    };
    static const MessageBarTexts english{
        .language = Language::english,
        .close = "Close message",
    };
    return language == Language::japanese ? japanese : english;
}

}  // namespace tovaru::shell
