#pragma once

#include <string>
#include <vector>

namespace tovaru::shell {

// Spell checking in text fields uses the engine's checker (Enchant and
// Hunspell) in the languages of the user's locale; a language without an
// installed dictionary is simply not checked.
//
// The spell-checking languages for the user's locale names, most preferred
// first, as the C library lists them ("ja_JP.UTF-8", "ja_JP", "ja", "C"):
// the plain language codes ("ja_JP", "ja"), each once, without the encoding
// or modifier variants and without the "C" and "POSIX" locales, which name
// no language.
std::vector<std::string> spell_checking_languages(const std::vector<std::string>& locale_names);

}  // namespace tovaru::shell
