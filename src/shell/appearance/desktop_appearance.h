#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace tovaru::shell {

// A value of a type that none of the followed settings uses.
struct UnexpectedValue {
    bool operator==(const UnexpectedValue&) const = default;
};

// One setting's value as the desktop's settings service sent it: the
// appearance keys are unsigned numbers, GNOME's interface keys booleans.
using SettingValue = std::variant<UnexpectedValue, std::uint32_t, bool>;

// A setting by its namespace and key, as the settings service names it.
struct SettingName {
    std::string_view name_space;
    std::string_view key;
};

// What the toolkit is told. An empty optional leaves the toolkit's own
// setting in force (its settings file, the X settings daemon, the theme).
struct AppearanceDecision {
    std::optional<bool> prefer_dark;
    std::optional<bool> enable_animations;

    bool operator==(const AppearanceDecision&) const = default;
};

// The desktop's light or dark choice and its wish for less motion, as the
// settings service reports them, and what follows from them.
//
// Light or dark: `color-scheme` in `org.freedesktop.appearance` is 1 (prefer
// dark), 2 (prefer light) or 0 (no preference). The service documents that
// values it may add later count as no preference, and so does a value of
// another type here.
//
// Motion: desktops say it in one of two ways. `reduced-motion` in
// `org.freedesktop.appearance` is 1 (reduce) or 0 (no preference); GNOME
// publishes its own `enable-animations` (a boolean) of
// `org.gnome.desktop.interface`. A wish to reduce from either one turns
// animations off; GNOME's key turns them on only when nothing asks to
// reduce. A setting never published leaves the toolkit's own.
class DesktopAppearance {
public:
    // The settings read at start, each in its own request.
    static std::span<const SettingName> followed_settings();

    // Takes one setting, read at start or announced as changed. Returns
    // whether it is one that is followed; others are ignored.
    bool take(std::string_view name_space, std::string_view key, const SettingValue& value);

    AppearanceDecision decision() const;

private:
    std::optional<std::uint32_t> m_color_scheme;
    std::optional<std::uint32_t> m_reduced_motion;
    std::optional<bool> m_enable_animations;
};

}  // namespace tovaru::shell
