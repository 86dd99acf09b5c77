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

// XKB keycodes of a few keys, by what they carry on a US keyboard.
constexpr unsigned kKeyQ = 24, kKeyR = 27, kKeyP = 33, kKeyBracketLeft = 34, kKeyA = 38, kKeySemicolon = 47;
constexpr unsigned kKeyM = 58;
constexpr unsigned kKeyF5 = 71, kKey0 = 19, kKeyThree = 12;

struct LayoutCase {
    const char* name;
    std::string_view typed;
    char32_t character;
    std::vector<std::string_view> by_group;
    unsigned keycode;
    std::string_view expected;
};

TEST(ShortcutKey, ALetterOutsideTheLatinAlphabetMeansTheKeysLetterInTheFirstLatinGroup) {
    const LayoutCase cases[] = {
        {"russian_ka_with_us_first", "Cyrillic_ka", U'\u043a', {"r", "Cyrillic_ka"}, kKeyR, "r"},
        {"russian_first_us_second", "Cyrillic_ka", U'\u043a', {"Cyrillic_ka", "r"}, kKeyR, "r"},
        {"shifted_ka", "Cyrillic_KA", U'\u041a', {"r", "Cyrillic_ka"}, kKeyR, "r"},
        {"greek_then_german", "Greek_pi", U'\u03c0', {"Greek_pi", "", "p"}, kKeyP, "p"},
        // A Latin group decides even where its letter is not the US one
        // (French AZERTY has "a" where a US keyboard has "q").
        {"french_group_before_the_key_position",
         "Cyrillic_shorti",
         U'\u0439',
         {"Cyrillic_shorti", "a"},
         kKeyQ,
         "a"},
        {"latin_letter_stays", "r", U'r', {"r", "Cyrillic_ka"}, kKeyR, "r"},
        // A Latin letter is the layout's own, wherever the key sits.
        {"azerty_a_stays_a", "a", U'a', {"a"}, kKeyQ, "a"},
        // A Latin letter with an accent is still Latin: the layout's own key.
        {"accented_latin_stays", "eacute", U'\u00e9', {"eacute", "2"}, kKeyThree, "eacute"},
        // Digits and signs are the same in every group, and not letters.
        {"digit_stays", "0", U'0', {"0", "0"}, kKey0, "0"},
        {"function_key_stays", "F5", 0, {"F5", "F5"}, kKeyF5, "F5"},
        {"cyrillic_digit_row_sign_stays",
         "numerosign",
         U'\u2116',
         {"numbersign", "numerosign"},
         kKeyThree,
         "numerosign"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shortcut_key(c.typed, c.character, c.by_group, c.keycode), c.expected);
    }
    // Ctrl+к reloads on "us,ru" with the Russian group active.
    std::vector<std::string_view> us_ru{"r", "Cyrillic_ka"};
    EXPECT_EQ(shortcut_for({shortcut_key("Cyrillic_ka", U'\u043a', us_ru, kKeyR), kCtrl}),
              WindowAction::reload);
}

TEST(ShortcutKey, WithNoLatinGroupALetterMeansTheKeysLetterOnAUsKeyboard) {
    const LayoutCase cases[] = {
        {"russian_only_ka", "Cyrillic_ka", U'\u043a', {"Cyrillic_ka"}, kKeyR, "r"},
        {"russian_only_shifted_ka", "Cyrillic_KA", U'\u041a', {"Cyrillic_ka"}, kKeyR, "r"},
        {"russian_only_ef_row_start", "Cyrillic_ef", U'\u0444', {"Cyrillic_ef"}, kKeyA, "a"},
        {"russian_only_soft_sign_row_end", "Cyrillic_softsign", U'\u044c', {"Cyrillic_softsign"}, kKeyM, "m"},
        {"greek_only_pi", "Greek_pi", U'\u03c0', {"Greek_pi"}, kKeyP, "p"},
        // The key is not a letter on a US keyboard (";"): nothing to match.
        {"russian_only_zhe_keeps_the_key",
         "Cyrillic_zhe",
         U'\u0436',
         {"Cyrillic_zhe"},
         kKeySemicolon,
         "Cyrillic_zhe"},
        // Latin groups that give the key no letter ("[" on a US keyboard).
        {"us_group_without_a_letter",
         "Cyrillic_ha",
         U'\u0445',
         {"bracketleft", "Cyrillic_ha"},
         kKeyBracketLeft,
         "Cyrillic_ha"},
        {"unknown_keycode_keeps_the_key", "Cyrillic_ka", U'\u043a', {"Cyrillic_ka"}, 0, "Cyrillic_ka"},
        {"no_keymap_at_all", "Cyrillic_ka", U'\u043a', {}, kKeyR, "r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shortcut_key(c.typed, c.character, c.by_group, c.keycode), c.expected);
    }
    // Ctrl and Ctrl+Shift with the key marked R on a Russian-only layout.
    const std::vector<std::string_view> ru{"Cyrillic_ka"};
    EXPECT_EQ(shortcut_for({shortcut_key("Cyrillic_ka", U'\u043a', ru, kKeyR), kCtrl}), WindowAction::reload);
    EXPECT_EQ(shortcut_for({shortcut_key("Cyrillic_KA", U'\u041a', ru, kKeyR), kCtrl | kShift}),
              WindowAction::reload_bypassing_cache);
    // Typing the letter alone stays typing.
    EXPECT_EQ(shortcut_for({shortcut_key("Cyrillic_ka", U'\u043a', ru, kKeyR), kNoModifier}), std::nullopt);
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
