#include "shell/tray/tray_texts.h"

#include <gtest/gtest.h>

namespace tovaru::shell {
namespace {

struct LocaleCase {
    const char* name;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    TrayLanguage expected;
};

constexpr auto ja = TrayLanguage::japanese;
constexpr auto en = TrayLanguage::english;

const LocaleCase kLocales[] = {
    {"japanese_lang", nullptr, nullptr, "ja_JP.UTF-8", ja},
    {"english_lang", nullptr, nullptr, "en_US.UTF-8", en},
    {"c_locale", nullptr, nullptr, "C.UTF-8", en},
    {"lc_all_wins", "en_GB.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", en},
    {"lc_messages_over_lang", nullptr, "ja_JP.UTF-8", "en_US.UTF-8", ja},
    {"empty_values_are_skipped", "", "", "ja_JP.UTF-8", ja},
    {"case_matters", nullptr, nullptr, "JA_JP", en},
    {"nothing_set", nullptr, nullptr, nullptr, ja},
};

TEST(TrayTexts, LanguageFollowsTheLocaleInTheCLibrarysOrder) {
    for (const auto& locale : kLocales) {
        EXPECT_EQ(tray_language_of(locale.lc_all, locale.lc_messages, locale.lang), locale.expected)
            << locale.name;
    }
}

TEST(TrayTexts, MenuAndTooltipInBothLanguages) {
    EXPECT_EQ(tray_texts(ja).open, "Tovaruを開く");
    EXPECT_EQ(tray_texts(ja).quit, "終了");
    EXPECT_EQ(tray_texts(en).open, "Open Tovaru");
    EXPECT_EQ(tray_texts(en).quit, "Quit");
    EXPECT_EQ(tray_unread_text(ja, 4294967295), "未読 4294967295 件");
    EXPECT_EQ(tray_unread_text(en, 150), "150 unread");
}

}  // namespace
}  // namespace tovaru::shell
