#include "shell/window/ui_texts.h"

namespace tovaru::shell {

std::string UiTexts::matches(unsigned count) const {
    if (japanese) return std::to_string(count) + " 件";
    return std::to_string(count) + (count == 1 ? " match" : " matches");
}

UiTexts ui_texts_for(Language language) {
    if (language == Language::japanese)
        return {"ブラウザで開く", "ページ内を検索", "次を検索", "前を検索", "見つかりません", true};
    return {"Open in Browser", "Find in page", "Next match", "Previous match", "No matches", false};
}

}  // namespace tovaru::shell
