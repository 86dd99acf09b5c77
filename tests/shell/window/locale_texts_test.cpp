/*
 * Checks two things that follow the user's language: the spell-checking languages drawn from a
 * list of locale names, and the interface texts. Both functions get their input as arguments, so
 * no test sets a locale first.
 */
#include <gtest/gtest.h>

#include "shell/web/spell_languages.h"
#include "shell/window/ui_texts.h"

namespace tovaru::shell {
namespace {

using Names = std::vector<std::string>;

TEST(SpellCheckingLanguages, PlainLanguageCodesInTheUsersOrder) {
    // The encoding suffix is cut before duplicates go: "ja_JP.UTF-8" and "ja_JP" become one
    // "ja_JP", and "C" adds nothing, so five names leave two.
    EXPECT_EQ(spell_checking_languages({"ja_JP.UTF-8", "ja_JP", "ja.UTF-8", "ja", "C"}),
              (Names{"ja_JP", "ja"}));
    // LANGUAGE=de:en_GB gives several languages, most preferred first.
    EXPECT_EQ(spell_checking_languages({"de_DE.UTF-8", "de_DE", "de", "en_GB", "en", "de", "C"}),
              (Names{"de_DE", "de", "en_GB", "en"}));
    // A modifier such as "@latin" is cut too, so the first two names merge.
    EXPECT_EQ(spell_checking_languages({"sr_RS@latin", "sr_RS", "sr"}), (Names{"sr_RS", "sr"}));
}

TEST(SpellCheckingLanguages, TheCLocaleNamesNoLanguage) {
    EXPECT_EQ(spell_checking_languages({"C.UTF-8", "C"}), Names{});
    EXPECT_EQ(spell_checking_languages({"POSIX"}), Names{});
    EXPECT_EQ(spell_checking_languages({}), Names{});
}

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
    // The total comes first in Japanese, so the arguments appear swapped.
    EXPECT_EQ(japanese.match_of(2, 3), "3 件中 2 件目");
    EXPECT_EQ(japanese.close_find_bar, "検索バーを閉じる");
}

}  // namespace
}  // namespace tovaru::shell
