/*
 * Picks the message bar's words; any language but Japanese gets English.
 */
#include "shell/window/message_bar_texts.h"

namespace tovaru::shell {

std::string MessageBarTexts::and_more(unsigned count) const {
    if (count == 0) return {};
    if (japanese) return "（ほか " + std::to_string(count) + " 件）";
    return "(and " + std::to_string(count) + " more)";
}

MessageBarTexts message_bar_texts_for(Language language) {
    // The flag must match the label's language, since and_more() chooses its wording by it.
    if (language == Language::japanese) return {"メッセージを閉じる", true};
    return {"Close message", false};
}

}  // namespace tovaru::shell
