#pragma once

#include <cstdint>
#include <string>

#include "base/native_language.h"

namespace tovaru::shell {

// The tray icon's menu and tooltip. Unlike notifications, which follow the
// page's language, the tray has no page to ask: it is in the language that
// native_language() gives for the user's locale, like every native text.

struct TrayTexts {
    Language language;
    std::string open;  // the menu entry that brings the window forward
    std::string quit;
    // The tooltip's line for an unread count, written in full like the badge.
    std::string unread(std::int64_t count) const;
};

const TrayTexts& tray_texts(Language language);

}  // namespace tovaru::shell
