/*
 * Filters locale names down to plain language codes, keeping their order and dropping repeats.
 */
#include "shell/web/spell_languages.h"

#include <algorithm>

namespace tovaru::shell {

namespace {

bool is_language_code(const std::string& name) {
    if (name.empty() || name == "C" || name == "POSIX") return false;
    // A dot, a digit or an at sign fails here, so "de_DE.UTF-8" and "de_DE@euro" drop out while
    // "de_DE" stays.
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; });
}

}  // namespace

std::vector<std::string> spell_checking_languages(const std::vector<std::string>& locale_names) {
    std::vector<std::string> languages;
    for (const std::string& name : locale_names) {
        if (!is_language_code(name)) continue;
        if (std::find(languages.begin(), languages.end(), name) == languages.end()) languages.push_back(name);
    }
    return languages;
}

}  // namespace tovaru::shell
