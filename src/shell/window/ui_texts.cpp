#include "shell/window/ui_texts.h"

namespace tovaru::shell {

std::string UiTexts::match_of(unsigned position, unsigned total) const {
    if (japanese) return std::to_string(total) + " 件中 " + std::to_string(position) + " 件目";
    return std::to_string(position) + " of " + std::to_string(total);
}

std::string UiTexts::close_find_bar() const { return japanese ? "検索バーを閉じる" : "Close find bar"; }

UiTexts ui_texts_for(Language language) {
    if (language == Language::japanese)
        return {"ブラウザで開く", "ページ内を検索", "次を検索", "前を検索", "見つかりません",
                "Tovaru の画面が何度も続けて止まったため、読み込みを中断しました。", "もう一度試す", "閉じる", true};
    return {"Open in Browser", "Find in page", "Next match", "Previous match", "No matches",
            "Tovaru stopped loading because the page kept crashing.", "Try again", "Close", false};
}

}  // namespace tovaru::shell
