/*
 * Checks how a list of locale names, most preferred first, becomes the plain codes handed to spell
 * checking, and that the C and POSIX locales yield none.
 */
#include "shell/web/spell_languages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovaru::shell {
namespace {

using Names = std::vector<std::string>;

TEST(SpellCheckingLanguages, PlainLanguageCodesInTheUsersOrder) {
    EXPECT_EQ(spell_checking_languages({"ja_JP.UTF-8", "ja_JP", "ja.UTF-8", "ja", "C"}),
              (Names{"ja_JP", "ja"}));
    // LANGUAGE=de:en_GB gives several languages, most preferred first.
    EXPECT_EQ(spell_checking_languages({"de_DE.UTF-8", "de_DE", "de", "en_GB", "en", "de", "C"}),
              (Names{"de_DE", "de", "en_GB", "en"}));
    // The @latin name adds no entry of its own: three names go in, two come out, region before
    // bare language.
    EXPECT_EQ(spell_checking_languages({"sr_RS@latin", "sr_RS", "sr"}), (Names{"sr_RS", "sr"}));
}

TEST(SpellCheckingLanguages, TheCLocaleNamesNoLanguage) {
    EXPECT_EQ(spell_checking_languages({"C.UTF-8", "C"}), Names{});
    EXPECT_EQ(spell_checking_languages({"POSIX"}), Names{});
    EXPECT_EQ(spell_checking_languages({}), Names{});
}

}  // namespace
}  // namespace tovaru::shell
