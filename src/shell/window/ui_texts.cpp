/*
 * Keeps the window's wording in one constant table per language; the chosen table's language field
 * also decides the word order in match_of().
 */
#include "shell/window/ui_texts.h"

namespace tovaru::shell {

std::string UiTexts::match_of(unsigned position, unsigned total) const {
    // Japanese names the total first: position 2 of 3 gives "3 件中 2 件目".
    if (language == Language::japanese)
        return std::to_string(total) + " 件中 " + std::to_string(position) + " 件目";
    return std::to_string(position) + " of " + std::to_string(total);
}

const UiTexts& ui_texts(Language language) {
    // The initialisers must follow the order in which UiTexts declares its fields, and a field
    // left out becomes an empty string, so a new text needs a line in both tables.
    static const UiTexts japanese{
        .language = Language::japanese,
        .open_in_browser = "ブラウザで開く",
        .find_placeholder = "ページ内を検索",
        .find_next = "次を検索",
        .find_previous = "前を検索",
        .no_matches = "見つかりません",
        .web_process_stopped = "Tovaru の画面が何度も続けて止まったため、読み込みを中断しました。",
        .try_again = "もう一度試す",
        .close = "閉じる",
        .close_find_bar = "検索バーを閉じる",
    };
    static const UiTexts english{
        .language = Language::english,
        .open_in_browser = "Open in Browser",
        .find_placeholder = "Find in page",
        .find_next = "Next match",
        .find_previous = "Previous match",
        .no_matches = "No matches",
        .web_process_stopped = "Tovaru stopped loading because the page kept crashing.",
        .try_again = "Try again",
        .close = "Close",
        .close_find_bar = "Close find bar",
    };
    return language == Language::japanese ? japanese : english;
}

}  // namespace tovaru::shell
