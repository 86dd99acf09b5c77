/*
 * Picks Japanese or English by prefix tests on locale strings. For the environment, the messages
 * locale is settled first and decides whether the preference list is read at all; a page's
 * language takes a separate, simpler test.
 */
#include "base/native_language.h"

#include <cstdlib>
#include <string_view>

namespace tovaru {

namespace {

bool is_set(const char* value) { return value && *value; }

// "C", "POSIX", "C.UTF-8", "C@modifier": no language, untranslated texts.
bool names_no_language(std::string_view locale) {
    // Without a dot or at sign the search gives npos, and substr then keeps the whole string.
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    return name == "C" || name == "POSIX";
}

// The language of one entry, when the app has texts in it.
bool language_of(std::string_view entry, Language& language) {
    if (entry.starts_with("ja")) {
        language = Language::japanese;
        return true;
    }
    if (entry.starts_with("en")) {
        language = Language::english;
        return true;
    }
    return false;
}

}  // namespace

Language native_language(const LocaleVariables& locale) {
    const char* messages = "C";
    for (const char* value : {locale.lc_all, locale.lc_messages, locale.lang}) {
        if (is_set(value)) {
            messages = value;
            break;
        }
    }
    // Tested before LANGUAGE is looked at, so LANG=C with LANGUAGE=ja gives English.
    if (names_no_language(messages)) return Language::english;

    Language language = Language::english;
    if (!is_set(locale.language)) {
        // The result can be ignored: on no match `language` keeps its English start value.
        language_of(messages, language);
        return language;
    }
    std::string_view entries = locale.language;
    while (!entries.empty()) {
        const std::size_t colon = entries.find(':');
        const std::string_view entry = entries.substr(0, colon);
        if (language_of(entry, language)) return language;
        // With "de:ja", "de" matches nothing and "ja" is left for the next pass. The last entry
        // has no colon, so the list becomes empty and the loop ends.
        entries = colon == std::string_view::npos ? std::string_view() : entries.substr(colon + 1);
    }
    return Language::english;
}

Language native_language_from_environment() {
    return native_language(
        {std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")});
}

Language page_language(std::string_view language) {
    return language.empty() || language.starts_with("ja") ? Language::japanese : Language::english;
}

}  // namespace tovaru
