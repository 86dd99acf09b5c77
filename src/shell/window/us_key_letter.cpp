#include "shell/window/us_key_letter.h"

#include <array>

namespace tovaru::shell {

namespace {

// The three letter rows of a US keyboard, each a run of consecutive
// keycodes: evdev numbers them row by row, left to right.
struct LetterRow {
    unsigned first_keycode;
    std::string_view letters;
};

constexpr std::array kLetterRows{
    LetterRow{24, "qwertyuiop"},
    LetterRow{38, "asdfghjkl"},
    LetterRow{52, "zxcvbnm"},
};

}  // namespace

std::string_view us_key_letter(unsigned hardware_keycode) {
    for (const LetterRow& row : kLetterRows) {
        if (hardware_keycode < row.first_keycode) continue;
        const unsigned column = hardware_keycode - row.first_keycode;
        if (column < row.letters.size()) return row.letters.substr(column, 1);
    }
    return {};
}

}  // namespace tovaru::shell
