#include "shell/window/responsiveness_texts.h"

namespace tovaru::shell {

ResponsivenessTexts responsiveness_texts_for(Language language) {
    if (language == Language::japanese) return {"Tovaru が応答していません", "待つ", "再読み込み"};
    return {"Tovaru is not responding", "Wait", "Reload"};
}

}  // namespace tovaru::shell
