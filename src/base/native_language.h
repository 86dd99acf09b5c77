#pragma once

#include <string_view>

namespace tovaru {

// The two languages every text of the app exists in.
//
// Every table of texts has one shape, so that a text is found and added the
// same way wherever it is said: a struct of named texts whose first field is
// the Language it is written in, two constant tables of it made with
// designated initialisers (one Japanese, one English), and one accessor,
// `const XTexts& x_texts(Language)`. A text that puts a count or a name into
// a sentence is a const member of its table: the word order differs between
// the two languages, so it reads the table's own Language to build it. A
// lone sentence with no table of its own is a function taking the Language.
enum class Language { japanese, english };

// The locale variables that choose the language of messages, as the
// environment holds them (nullptr when unset).
struct LocaleVariables {
    const char* language = nullptr;  // LANGUAGE: a list, "de:ja"
    const char* lc_all = nullptr;
    const char* lc_messages = nullptr;
    const char* lang = nullptr;
};

// The one rule that turns the locale into the language of every text the app
// draws itself (the tray's menu and tooltip, the find bar, the context menu).
// Those texts sit among GTK's and the web engine's own, which the C library
// translates by these variables, so the rule reads them in the C library's
// order:
//   - the messages locale is the first of LC_ALL, LC_MESSAGES and LANG that
//     is set and not empty, and "C" when none is;
//   - the "C" and "POSIX" locales (with or without a codeset, "C.UTF-8")
//     mean untranslated texts, which are English: the engine then tells the
//     pages "en-US" (or "C"), so the page is English too. LANGUAGE is not
//     honoured in them, as the C library does not honour it;
//   - otherwise the languages are LANGUAGE's entries, most preferred first,
//     or, when LANGUAGE is unset or empty, the messages locale alone;
//   - the first of them that begins with "ja" gives Japanese and the first
//     that begins with "en" English (case-sensitive, like the pages' own
//     rule); a language the app has no texts for is passed over, and when
//     none is left the texts are English, as a page in such a language is.
Language native_language(const LocaleVariables& locale);

// native_language() of this process's environment.
Language native_language_from_environment();

// The pages' own rule, for a text said in a page's language: Japanese when
// the page's language (its lang attribute, navigator.language) is empty or
// begins with "ja" (case-sensitive), English otherwise.
Language page_language(std::string_view language);

}  // namespace tovaru
