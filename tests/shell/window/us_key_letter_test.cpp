#include "shell/window/us_key_letter.h"

#include <gtest/gtest.h>

#include <string>

namespace tovaru::shell {
namespace {

TEST(UsKeyLetter, EveryLetterKeyInKeyboardOrder) {
    // The letter rows read left to right, top to bottom; each key gives one
    // letter, so a slip in the table shows as a wrong or missing letter.
    std::string letters;
    for (unsigned keycode = 0; keycode < 256; ++keycode) letters += us_key_letter(keycode);
    EXPECT_EQ(letters, "qwertyuiopasdfghjklzxcvbnm");
}

TEST(UsKeyLetter, KeysBesideTheLetterRowsAreNoLetter) {
    struct Case {
        const char* name;
        unsigned keycode;
    };
    const Case cases[] = {
        {"tab_before_q", 23},
        {"bracketleft_after_p", 34},
        {"control_before_a", 37},
        {"semicolon_after_l", 47},
        {"shift_before_z", 50},
        {"comma_after_m", 59},
        {"none", 0},
        {"beyond_any_keyboard", 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(us_key_letter(c.keycode), "");
    }
}

}  // namespace
}  // namespace tovaru::shell
