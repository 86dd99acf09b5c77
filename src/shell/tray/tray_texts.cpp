/*
 * Supplies the tray's fixed menu words and its unread line, with English standing in for any
 * language other than Japanese.
 */
#include "shell/tray/tray_texts.h"

namespace tovaru::shell {

std::string TrayTexts::unread(std::int64_t count) const {
    if (language == Language::japanese) return "未読 " + std::to_string(count) + " 件";
    return std::to_string(count) + " unread";
}

const TrayTexts& tray_texts(Language language) {
    // Built on the first call and kept until exit, so callers may hold the reference.
    static const TrayTexts japanese{
        .language = Language::japanese,
        .open = "Tovaruを開く",
        .quit = "終了",
    };
    static const TrayTexts english{
        .language = Language::english,
        .open = "Open Tovaru",
        .quit = "Quit",
    };
    return language == Language::japanese ? japanese : english;
}

}  // namespace tovaru::shell
