#include "shell/window/window_shortcuts.h"

#include <glib.h>

#include <array>
#include <cctype>
#include <string>

#include "shell/window/us_key_letter.h"

namespace tovaru::shell {

namespace {

// Zoom keys sit on Shift levels that differ between layouts ("+" is
// Shift+"=" on a US keyboard, a key of its own on others), so Shift does not
// matter for them.
enum class ShiftRule { exact, ignored };

struct Shortcut {
    std::string_view key;
    unsigned modifiers;
    ShiftRule shift;
    WindowAction action;
};

constexpr std::array kShortcuts{
    Shortcut{"r", kCtrl, ShiftRule::exact, WindowAction::reload},
    Shortcut{"F5", kNoModifier, ShiftRule::exact, WindowAction::reload},
    Shortcut{"r", kCtrl | kShift, ShiftRule::exact, WindowAction::reload_bypassing_cache},
    Shortcut{"F5", kShift, ShiftRule::exact, WindowAction::reload_bypassing_cache},
    Shortcut{"plus", kCtrl, ShiftRule::ignored, WindowAction::zoom_in},
    Shortcut{"equal", kCtrl, ShiftRule::ignored, WindowAction::zoom_in},
    Shortcut{"KP_Add", kCtrl, ShiftRule::ignored, WindowAction::zoom_in},
    Shortcut{"minus", kCtrl, ShiftRule::ignored, WindowAction::zoom_out},
    Shortcut{"underscore", kCtrl, ShiftRule::ignored, WindowAction::zoom_out},
    Shortcut{"KP_Subtract", kCtrl, ShiftRule::ignored, WindowAction::zoom_out},
    Shortcut{"0", kCtrl, ShiftRule::exact, WindowAction::zoom_reset},
    Shortcut{"KP_0", kCtrl, ShiftRule::exact, WindowAction::zoom_reset},
    Shortcut{"Left", kAlt, ShiftRule::exact, WindowAction::back},
    Shortcut{"KP_Left", kAlt, ShiftRule::exact, WindowAction::back},
    Shortcut{"XF86Back", kNoModifier, ShiftRule::exact, WindowAction::back},
    Shortcut{"Right", kAlt, ShiftRule::exact, WindowAction::forward},
    Shortcut{"KP_Right", kAlt, ShiftRule::exact, WindowAction::forward},
    Shortcut{"XF86Forward", kNoModifier, ShiftRule::exact, WindowAction::forward},
    Shortcut{"F11", kNoModifier, ShiftRule::exact, WindowAction::toggle_fullscreen},
    Shortcut{"f", kCtrl, ShiftRule::exact, WindowAction::find},
    Shortcut{"F6", kNoModifier, ShiftRule::exact, WindowAction::focus_message},
    Shortcut{"p", kCtrl, ShiftRule::exact, WindowAction::print},
    Shortcut{"q", kCtrl, ShiftRule::exact, WindowAction::quit},
};

// "R" (what Shift+r reports) and "r" are the same key; keysym names longer
// than one character are matched as written.
std::string normalised(std::string_view key) {
    std::string name(key);
    if (name.size() == 1) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return name;
}

bool is_latin_letter(std::string_view name) {
    return name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]));
}

}  // namespace

std::string_view shortcut_key(std::string_view typed, char32_t typed_character,
                              std::span<const std::string_view> same_key_by_group,
                              unsigned hardware_keycode) {
    const bool other_letter = typed_character > 0x7f && g_unichar_isalpha(typed_character);
    if (!other_letter) return typed;
    for (std::string_view name : same_key_by_group)
        if (is_latin_letter(name)) return name;
    // The layout itself has no Latin letter for this key; its place on the
    // keyboard is all that is left to match by.
    if (std::string_view letter = us_key_letter(hardware_keycode); !letter.empty()) return letter;
    return typed;
}

std::optional<WindowAction> shortcut_for(KeyChord chord) {
    if (chord.modifiers & ~(kCtrl | kShift | kAlt)) return std::nullopt;
    const std::string key = normalised(chord.key);
    for (const Shortcut& shortcut : kShortcuts) {
        if (shortcut.key != key) continue;
        const unsigned mask = shortcut.shift == ShiftRule::ignored ? ~unsigned{kShift} : ~0u;
        if ((chord.modifiers & mask) == (shortcut.modifiers & mask)) return shortcut.action;
    }
    return std::nullopt;
}

bool page_sees_key_first(WindowAction action) {
    return action != WindowAction::quit && action != WindowAction::back && action != WindowAction::forward;
}

}  // namespace tovaru::shell
