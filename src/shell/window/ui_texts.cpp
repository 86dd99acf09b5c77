#include "shell/window/ui_texts.h"

namespace tovaru::shell {

std::string UiTexts::matches(unsigned count) const {
    if (japanese) return std::to_string(count) + " 件";
    return std::to_string(count) + (count == 1 ? " match" : " matches");
}

UiTexts ui_texts_for(const std::vector<std::string>& locale_names) {
    bool japanese = false;
    for (const std::string& name : locale_names) {
        if (name.empty() || name == "C" || name.rfind("C.", 0) == 0 || name == "POSIX") continue;
        japanese = name.rfind("ja", 0) == 0;
        break;
    }
    if (japanese) return {"ブラウザで開く", "ページ内を検索", "次を検索", "前を検索", "見つかりません", "閉じる", true};
    return {"Open in Browser", "Find in page", "Next match", "Previous match", "No matches", "Close", false};
}

}  // namespace tovaru::shell
