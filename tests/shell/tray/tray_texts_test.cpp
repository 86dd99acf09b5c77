/*
 * Checks the menu labels and the unread line in Japanese and English.
 */
#include "shell/tray/tray_texts.h"

#include <gtest/gtest.h>

namespace tovaru::shell {
namespace {

// Which language the locale gives is native_language()'s (tests/base).
TEST(TrayTexts, MenuAndTooltipInBothLanguages) {
    constexpr auto ja = Language::japanese;
    constexpr auto en = Language::english;
    EXPECT_EQ(tray_texts(ja).open, "Tovaruを開く");
    EXPECT_EQ(tray_texts(ja).quit, "終了");
    EXPECT_EQ(tray_texts(en).open, "Open Tovaru");
    EXPECT_EQ(tray_texts(en).quit, "Quit");
    // This is the largest unsigned 32-bit number, so the text must show every digit without
    // wrapping or shortening it.
    EXPECT_EQ(tray_texts(ja).unread(4294967295), "未読 4294967295 件");
    EXPECT_EQ(tray_texts(en).unread(150), "150 unread");
}

}  // namespace
}  // namespace tovaru::shell
