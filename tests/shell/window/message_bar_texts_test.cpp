/*
 * Checks the message bar's close label and its count of skipped messages in English and Japanese.
 */
#include "shell/window/message_bar_texts.h"

#include <gtest/gtest.h>

namespace tovaru::shell {
namespace {

TEST(MessageBarTexts, EachLanguageNamesItsCloseButtonAndCountsWhatItSkipped) {
    const MessageBarTexts& english = message_bar_texts(Language::english);
    const MessageBarTexts& japanese = message_bar_texts(Language::japanese);
    EXPECT_EQ(english.close, "Close message");
    EXPECT_EQ(japanese.close, "メッセージを閉じる");
    EXPECT_EQ(english.and_more(0), "") << "nothing skipped, nothing added";
    EXPECT_EQ(english.and_more(3), "(and 3 more)");
    // The brackets belong to the text and are full-width in Japanese; ASCII ones would fail here.
    EXPECT_EQ(japanese.and_more(3), "（ほか 3 件）");
}

}  // namespace
}  // namespace tovaru::shell
