/*
 * Looks up the interface texts for each language by an explicit argument and compares fixed labels
 * and the match counter with their exact wording.
 */
#include "shell/window/ui_texts.h"

#include <gtest/gtest.h>

namespace tovaru::shell {
namespace {

// Which language the locale gives is native_language()'s (tests/base).
TEST(UiTexts, FindBarAndMenuTextsInBothLanguages) {
    const UiTexts& english = ui_texts(Language::english);
    EXPECT_EQ(english.language, Language::english);
    EXPECT_EQ(english.find_placeholder, "Find in page");
    EXPECT_EQ(english.match_of(2, 12), "2 of 12");
    EXPECT_EQ(english.close_find_bar, "Close find bar");
    const UiTexts& japanese = ui_texts(Language::japanese);
    EXPECT_EQ(japanese.language, Language::japanese);
    EXPECT_EQ(japanese.open_in_browser, "ブラウザで開く");
    // Current match first, total second, as in English, though the Japanese sentence names the
    // total, 3, before the 2.
    EXPECT_EQ(japanese.match_of(2, 3), "3 件中 2 件目");
    EXPECT_EQ(japanese.close_find_bar, "検索バーを閉じる");
}

}  // namespace
}  // namespace tovaru::shell
