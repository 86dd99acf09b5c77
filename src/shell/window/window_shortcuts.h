#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace tovaru::shell {

// What the window does on its own, apart from the page, and its keys:
// reload Ctrl+R, F5; reload bypassing the cache Ctrl+Shift+R, Shift+F5; zoom
// Ctrl+plus or Ctrl+= in, Ctrl+minus out, Ctrl+0 back to 100 % (and
// Ctrl+scroll, see scroll_zoom.h); back and forward Alt+Left, Alt+Right and
// the mouse's side buttons (back never returns to the start page once the
// window has left it, see history_step.h); F11 full screen; Ctrl+F the find
// bar; F6 round the page, the message bar, the downloads panel and the find
// bar (those showing), entering each at its first control; Ctrl+P the print
// dialog; Ctrl+Q quit, as the close button does.
enum class WindowAction {
    reload,
    reload_bypassing_cache,
    zoom_in,
    zoom_out,
    zoom_reset,
    back,
    forward,
    toggle_fullscreen,
    find,
    // Into the message bar's buttons and back to the page.
    focus_message,
    print,
    quit,
};

// The modifier keys that choose a shortcut; any other modifier held (Super,
// Hyper, AltGr as a level shift) makes the chord no shortcut of ours.
enum Modifier : unsigned {
    kNoModifier = 0,
    kCtrl = 1u << 0,
    kShift = 1u << 1,
    kAlt = 1u << 2,
};

struct KeyChord {
    // The key's X keysym name as GDK spells it: "r", "F5", "plus", "KP_Add".
    // Letters in either case.
    std::string_view key;
    unsigned modifiers = kNoModifier;
};

// The key name to match shortcuts by, as GTK matches its accelerators. A key
// that types a letter outside the Latin alphabet ("к", keysym "Cyrillic_ka",
// on a Russian layout) means what the same physical key types in the first
// layout group where it types a Latin letter ("r" with the layouts "us,ru"),
// so Ctrl+R works whichever layout is active. When no group gives that key a
// Latin letter (a Russian layout alone), it means the letter the key carries
// on a US keyboard, as browsers do, so Ctrl and the key marked R still
// reload. Any other key is matched as typed.
// `typed_character` is what the key types (0 for none); `same_key_by_group`
// holds the keysym names the same physical key gives at its base level in
// each group of the keyboard's layouts, in order (empty where none);
// `hardware_keycode` is the key's XKB keycode (0 when unknown).
std::string_view shortcut_key(std::string_view typed, char32_t typed_character,
                              std::span<const std::string_view> same_key_by_group, unsigned hardware_keycode);

// The window's shortcut for a chord, or none.
std::optional<WindowAction> shortcut_for(KeyChord chord);

// The page's own shortcuts come first: a key reaches the window only when
// the page did not consume it. The exceptions: quit, so that no page can
// keep the user from leaving the app; and back and forward, since the engine
// itself consumes Alt+arrows (its keyboard scrolling) on every page, so they
// would never come back to the window.
bool page_sees_key_first(WindowAction action);

}  // namespace tovaru::shell
