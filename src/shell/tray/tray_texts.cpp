#include "shell/tray/tray_texts.h"

#include <cstdlib>
#include <string_view>

namespace tovaru::shell {

TrayLanguage tray_language_of(const char* lc_all, const char* lc_messages, const char* lang) {
    for (const char* value : {lc_all, lc_messages, lang}) {
        if (!value || !*value) continue;
        return std::string_view(value).starts_with("ja") ? TrayLanguage::japanese : TrayLanguage::english;
    }
    return TrayLanguage::japanese;
}

TrayLanguage tray_language_from_environment() {
    return tray_language_of(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

TrayTexts tray_texts(TrayLanguage language) {
    if (language == TrayLanguage::japanese) return {"Tovaruを開く", "終了"};
    return {"Open Tovaru", "Quit"};
}

std::string tray_unread_text(TrayLanguage language, std::int64_t count) {
    if (language == TrayLanguage::japanese) return "未読 " + std::to_string(count) + " 件";
    return std::to_string(count) + " unread";
}

}  // namespace tovaru::shell
