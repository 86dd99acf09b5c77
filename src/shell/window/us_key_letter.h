#pragma once

#include <string_view>

namespace tovaru::shell {

// The Latin letter a physical key carries on a US keyboard ("r" for the key
// right of E), found by its hardware keycode as X11 and Wayland report it
// (the kernel's evdev code plus 8, XKB's numbering). Empty for a key outside
// the letter block and for any keycode we do not know.
std::string_view us_key_letter(unsigned hardware_keycode);

}  // namespace tovaru::shell
