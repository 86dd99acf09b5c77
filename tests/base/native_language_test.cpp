/*
 * Checks the two ways a text language is chosen: native_language works from a set of locale
 * variables, page_language from a single language tag. Both give Japanese or English, but they
 * differ on missing input: with no variables set the first gives English, while an empty tag gives
 * Japanese.
 */
#include "base/native_language.h"

#include <gtest/gtest.h>

namespace tovaru {
namespace {

constexpr auto ja = Language::japanese;
constexpr auto en = Language::english;

// One rule for the tray, the find bar and the context menu alike.
TEST(NativeLanguage, FollowsTheLocaleInTheCLibrarysOrder) {
    struct Case {
        const char* name;
        LocaleVariables locale;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        Language expected;
    };
    // The locale is the first non-empty value of LC_ALL, LC_MESSAGES and LANG, and it decides
    // whether LANGUAGE counts. With LANGUAGE "de:fr:ja_JP" and LANG "de_DE.UTF-8" the list is in
    // use, de and fr have no texts, and ja_JP gives Japanese. With "de:fr" the list runs out and
    // the answer is English, even though LANG is "ja_JP.UTF-8".
    const Case cases[] = {
        {"japanese_lang", {nullptr, nullptr, nullptr, "ja_JP.UTF-8"}, ja},
        {"plain_ja", {nullptr, nullptr, nullptr, "ja"}, ja},
        {"english_lang", {nullptr, nullptr, nullptr, "en_US.UTF-8"}, en},
        {"lc_all_wins", {nullptr, "en_GB.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8"}, en},
        {"lc_messages_over_lang", {nullptr, nullptr, "ja_JP.UTF-8", "en_US.UTF-8"}, ja},
        {"empty_values_are_skipped", {"", "", "", "ja_JP.UTF-8"}, ja},
        {"case_matters", {nullptr, nullptr, nullptr, "JA_JP"}, en},
        {"a_language_without_texts_is_english", {nullptr, nullptr, nullptr, "de_DE.UTF-8"}, en},
        // No variables is the C locale: untranslated, English texts all round.
        {"nothing_set", {nullptr, nullptr, nullptr, nullptr}, en},
        {"c_locale", {nullptr, nullptr, nullptr, "C"}, en},
        {"c_utf8_locale", {nullptr, nullptr, nullptr, "C.UTF-8"}, en},
        {"posix_locale", {nullptr, nullptr, nullptr, "POSIX"}, en},
        {"c_over_a_japanese_lang", {nullptr, "C.UTF-8", nullptr, "ja_JP.UTF-8"}, en},
        // LANGUAGE comes first, but only outside the C locale.
        {"language_over_lang", {"ja", nullptr, nullptr, "en_US.UTF-8"}, ja},
        {"language_list_first_wins", {"en_GB:ja", nullptr, nullptr, "ja_JP.UTF-8"}, en},
        {"language_passes_over_languages_without_texts",
         {"de:fr:ja_JP", nullptr, nullptr, "de_DE.UTF-8"},
         ja},
        {"language_with_no_known_entry", {"de:fr", nullptr, nullptr, "ja_JP.UTF-8"}, en},
        {"language_with_empty_entries", {"::ja:", nullptr, nullptr, "en_US.UTF-8"}, ja},
        {"language_ignored_without_a_locale", {"ja", nullptr, nullptr, nullptr}, en},
        {"language_ignored_in_the_c_locale", {"ja", nullptr, nullptr, "C.UTF-8"}, en},
        {"empty_language_falls_back_to_the_locale", {"", nullptr, nullptr, "ja_JP.UTF-8"}, ja},
    };
    for (const auto& c : cases) EXPECT_EQ(native_language(c.locale), c.expected) << c.name;
}

// "fr-ja" holds "ja" but does not start with it, and "JA" fails because case counts, so both give
// English.
TEST(PageLanguage, JapaneseWhenEmptyOrJaFirstEnglishOtherwise) {
    EXPECT_EQ(page_language(""), Language::japanese);
    EXPECT_EQ(page_language("ja"), Language::japanese);
    EXPECT_EQ(page_language("ja-JP"), Language::japanese);
    EXPECT_EQ(page_language("JA"), Language::english);
    EXPECT_EQ(page_language("en"), Language::english);
    EXPECT_EQ(page_language("fr-ja"), Language::english);
}

}  // namespace
}  // namespace tovaru
