#include "shell/window/window_shortcuts.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovaru::shell {
namespace {

struct ShortcutCase {
    const char* name;
    KeyChord chord;
    std::optional<WindowAction> expected;
};

class ShortcutTable : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(ShortcutTable, MapsChordToAction) { EXPECT_EQ(shortcut_for(GetParam().chord), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Chords, ShortcutTable,
    ::testing::Values(ShortcutCase{"ctrl_r", {"r", kCtrl}, WindowAction::reload},
                      ShortcutCase{"ctrl_r_with_caps_lock", {"R", kCtrl}, WindowAction::reload},
                      ShortcutCase{"f5", {"F5", kNoModifier}, WindowAction::reload},
                      // Shift+r reports the keysym "R".
                      ShortcutCase{
                          "ctrl_shift_r", {"R", kCtrl | kShift}, WindowAction::reload_bypassing_cache},
                      ShortcutCase{"shift_f5", {"F5", kShift}, WindowAction::reload_bypassing_cache},
                      ShortcutCase{"plain_r_is_typing", {"r", kNoModifier}, std::nullopt},
                      ShortcutCase{"ctrl_alt_r_is_not_reload", {"r", kCtrl | kAlt}, std::nullopt},
                      // On a US layout "+" is Shift+"="; both zoom in, with or without Shift.
                      ShortcutCase{"ctrl_plus_shifted", {"plus", kCtrl | kShift}, WindowAction::zoom_in},
                      ShortcutCase{"ctrl_equal", {"equal", kCtrl}, WindowAction::zoom_in},
                      ShortcutCase{"ctrl_keypad_plus", {"KP_Add", kCtrl}, WindowAction::zoom_in},
                      ShortcutCase{"ctrl_minus", {"minus", kCtrl}, WindowAction::zoom_out},
                      ShortcutCase{"ctrl_keypad_minus", {"KP_Subtract", kCtrl}, WindowAction::zoom_out},
                      ShortcutCase{"ctrl_zero", {"0", kCtrl}, WindowAction::zoom_reset},
                      ShortcutCase{"plain_minus_is_typing", {"minus", kNoModifier}, std::nullopt},
                      ShortcutCase{"alt_left", {"Left", kAlt}, WindowAction::back},
                      ShortcutCase{"alt_right", {"Right", kAlt}, WindowAction::forward},
                      ShortcutCase{"browser_back_key", {"XF86Back", kNoModifier}, WindowAction::back},
                      ShortcutCase{"plain_left_moves_the_caret", {"Left", kNoModifier}, std::nullopt},
                      ShortcutCase{"ctrl_left_moves_by_word", {"Left", kCtrl}, std::nullopt},
                      ShortcutCase{"f11", {"F11", kNoModifier}, WindowAction::toggle_fullscreen},
                      ShortcutCase{"ctrl_f", {"f", kCtrl}, WindowAction::find},
                      ShortcutCase{"f6", {"F6", kNoModifier}, WindowAction::focus_message},
                      ShortcutCase{"ctrl_p", {"p", kCtrl}, WindowAction::print},
                      ShortcutCase{"ctrl_q", {"q", kCtrl}, WindowAction::quit},
                      ShortcutCase{"ctrl_shift_q_is_not_quit", {"Q", kCtrl | kShift}, std::nullopt},
                      // Super (or any modifier beyond Ctrl, Shift and Alt) belongs to the desktop.
                      ShortcutCase{"super_ctrl_r", {"r", kCtrl | (1u << 5)}, std::nullopt},
                      ShortcutCase{"unknown_key", {"F12", kNoModifier}, std::nullopt},
                      ShortcutCase{"empty_key_name", {"", kCtrl}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
    const char* name;
    std::string_view typed;
    char32_t character;
    std::vector<std::string_view> by_group;
    std::string_view expected;
};

TEST(ShortcutKey, ALetterOutsideTheLatinAlphabetMeansTheKeysLetterInTheFirstLatinGroup) {
    const LayoutCase cases[] = {
        {"russian_ka_with_us_first", "Cyrillic_ka", U'\u043a', {"r", "Cyrillic_ka"}, "r"},
        {"russian_first_us_second", "Cyrillic_ka", U'\u043a', {"Cyrillic_ka", "r"}, "r"},
        {"shifted_ka", "Cyrillic_KA", U'\u041a', {"r", "Cyrillic_ka"}, "r"},
        {"greek_then_german", "Greek_pi", U'\u03c0', {"Greek_pi", "", "p"}, "p"},
        {"no_latin_group_keeps_the_key", "Cyrillic_ka", U'\u043a', {"Cyrillic_ka"}, "Cyrillic_ka"},
        {"latin_letter_stays", "r", U'r', {"r", "Cyrillic_ka"}, "r"},
        // A Latin letter with an accent is still Latin: the layout's own key.
        {"accented_latin_stays", "eacute", U'\u00e9', {"eacute", "2"}, "eacute"},
        // Digits and signs are the same in every group, and not letters.
        {"digit_stays", "0", U'0', {"0", "0"}, "0"},
        {"function_key_stays", "F5", 0, {"F5", "F5"}, "F5"},
        {"cyrillic_digit_row_sign_stays",
         "numerosign",
         U'\u2116',
         {"numbersign", "numerosign"},
         "numerosign"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shortcut_key(c.typed, c.character, c.by_group), c.expected);
    }
    // Ctrl+к reloads on "us,ru" with the Russian group active.
    std::vector<std::string_view> us_ru{"r", "Cyrillic_ka"};
    EXPECT_EQ(shortcut_for({shortcut_key("Cyrillic_ka", U'\u043a', us_ru), kCtrl}), WindowAction::reload);
}

TEST(ShortcutTable, OnlyQuitBackAndForwardAreTakenBeforeThePage) {
    for (auto action : {WindowAction::reload, WindowAction::reload_bypassing_cache, WindowAction::zoom_in,
                        WindowAction::zoom_out, WindowAction::zoom_reset, WindowAction::toggle_fullscreen,
                        WindowAction::find, WindowAction::print}) {
        EXPECT_TRUE(page_sees_key_first(action)) << static_cast<int>(action);
    }
    for (auto action : {WindowAction::quit, WindowAction::back, WindowAction::forward})
        EXPECT_FALSE(page_sees_key_first(action)) << static_cast<int>(action);
}

}  // namespace
}  // namespace tovaru::shell
