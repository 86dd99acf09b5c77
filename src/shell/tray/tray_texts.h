#pragma once

#include <cstdint>
#include <string>

namespace tovaru::shell {

enum class TrayLanguage { japanese, english };

// The language of the tray icon's menu and tooltip. Unlike notifications,
// which follow the page's language, the tray has no page to ask, so it
// follows the user's locale: the first of LC_ALL, LC_MESSAGES and LANG that
// is set and not empty (the order the C library gives them). A locale
// starting with "ja" is Japanese and any other locale English; with none set
// at all the app's own default, Japanese, applies.
TrayLanguage tray_language_of(const char* lc_all, const char* lc_messages, const char* lang);
TrayLanguage tray_language_from_environment();

struct TrayTexts {
    std::string open;  // the menu entry that brings the window forward
    std::string quit;
};

TrayTexts tray_texts(TrayLanguage language);

// The tooltip's line for an unread count, written in full like the badge.
std::string tray_unread_text(TrayLanguage language, std::int64_t count);

}  // namespace tovaru::shell
