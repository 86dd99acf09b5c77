/*
 * Turns desktop settings, which arrive one at a time and in any order, into a decision for the
 * toolkit. Each followed value replaces the one stored for its key, and the decision is worked out
 * afresh from the three stored values when asked for. Nothing here locks, so calls must stay on
 * one thread.
 */
#include "shell/appearance/desktop_appearance.h"

namespace tovaru::shell {

namespace {

constexpr std::string_view kAppearance = "org.freedesktop.appearance";
constexpr std::string_view kGnomeInterface = "org.gnome.desktop.interface";

constexpr SettingName kColorScheme{kAppearance, "color-scheme"};
constexpr SettingName kReducedMotion{kAppearance, "reduced-motion"};
constexpr SettingName kEnableAnimations{kGnomeInterface, "enable-animations"};

// Drives the reads at start, while take() tests the names itself: a new setting has to be added in
// both places.
constexpr SettingName kFollowed[] = {kColorScheme, kReducedMotion, kEnableAnimations};

constexpr std::uint32_t kNoPreference = 0;
constexpr std::uint32_t kPreferDark = 1;
constexpr std::uint32_t kPreferLight = 2;
constexpr std::uint32_t kReduceMotion = 1;

bool is(const SettingName& name, std::string_view name_space, std::string_view key) {
    return name.name_space == name_space && name.key == key;
}

// An enumeration's number; a value of another type is "no preference".
std::uint32_t number_or_no_preference(const SettingValue& value) {
    const auto* number = std::get_if<std::uint32_t>(&value);
    return number ? *number : kNoPreference;
}

}  // namespace

std::span<const SettingName> DesktopAppearance::followed_settings() { return kFollowed; }

bool DesktopAppearance::take(std::string_view name_space, std::string_view key, const SettingValue& value) {
    if (is(kColorScheme, name_space, key)) {
        m_color_scheme = number_or_no_preference(value);
        return true;
    }
    if (is(kReducedMotion, name_space, key)) {
        m_reduced_motion = number_or_no_preference(value);
        return true;
    }
    if (is(kEnableAnimations, name_space, key)) {
        // A key of the wrong type says nothing about animations.
        const auto* enabled = std::get_if<bool>(&value);
        // Clearing the stored value also ends the effect of an earlier false.
        m_enable_animations = enabled ? std::optional<bool>(*enabled) : std::nullopt;
        return true;
    }
    return false;
}

AppearanceDecision DesktopAppearance::decision() const {
    AppearanceDecision decision;
    // 0, an unlisted number such as 3 and a setting never taken match neither test, so prefer_dark
    // stays empty.
    if (m_color_scheme == kPreferDark) decision.prefer_dark = true;
    if (m_color_scheme == kPreferLight) decision.prefer_dark = false;

    // An empty optional equals neither true nor false, so an unpublished key decides nothing. With
    // reduced-motion 1 and enable-animations true, this branch wins.
    if (m_reduced_motion == kReduceMotion || m_enable_animations == false) {
        decision.enable_animations = false;
    } else if (m_enable_animations == true) {
        decision.enable_animations = true;
    }
    return decision;
}

}  // namespace tovaru::shell
