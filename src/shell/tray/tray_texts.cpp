#include "shell/tray/tray_texts.h"

namespace tovaru::shell {

TrayTexts tray_texts(Language language) {
    if (language == Language::japanese) return {"Tovaruを開く", "終了"};
    return {"Open Tovaru", "Quit"};
}

std::string tray_unread_text(Language language, std::int64_t count) {
    if (language == Language::japanese) return "未読 " + std::to_string(count) + " 件";
    return std::to_string(count) + " unread";
}

}  // namespace tovaru::shell
