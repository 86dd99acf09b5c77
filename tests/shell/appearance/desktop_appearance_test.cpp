/*
 * Checks how desktop settings, arriving one at a time, add up to a decision on dark preference and
 * animations. A helper feeds a list of settings in order to a fresh state and returns its
 * decision, which the tables compare with the expected one. Each half of the decision is true,
 * false or left to the toolkit, and the tables also check that settings for one half do not move
 * the other.
 */
#include "shell/appearance/desktop_appearance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovaru::shell {
namespace {

struct Setting {
    std::string name_space;
    std::string key;
    // The literal's type matters: 1u is a number and true a boolean, and the cases rely on the two
    // not being interchangeable.
    SettingValue value;
};

constexpr const char* appearance = "org.freedesktop.appearance";
constexpr const char* gnome = "org.gnome.desktop.interface";
// Neither true nor false: the expected value for both halves whenever no usable wish is known.
constexpr std::optional<bool> own = std::nullopt;  // the toolkit's own setting stands

// The order of the list is the order of arrival, so a later entry for the same key replaces an
// earlier one. Starting from a new state keeps cases independent.
AppearanceDecision after(const std::vector<Setting>& settings) {
    DesktopAppearance appearance_state;
    for (const auto& setting : settings)
        appearance_state.take(setting.name_space, setting.key, setting.value);
    return appearance_state.decision();
}

TEST(DesktopAppearance, ColorSchemeSetsTheDarkPreferenceOrLeavesTheToolkitsOwn) {
    struct Case {
        const char* name;
        std::vector<Setting> settings;
        std::optional<bool> prefer_dark;
    };
    // Only 1 and 2 decide anything. Any other number or type clears an earlier choice instead of
    // keeping it, so 1 followed by 0 ends with the toolkit's own setting, not with dark.
    const Case cases[] = {
        {"nothing_published", {}, own},
        {"prefer_dark", {{appearance, "color-scheme", 1u}}, true},
        {"prefer_light", {{appearance, "color-scheme", 2u}}, false},
        {"no_preference", {{appearance, "color-scheme", 0u}}, own},
        // Values the service may add later count as no preference.
        {"unknown_number", {{appearance, "color-scheme", 3u}}, own},
        {"largest_number", {{appearance, "color-scheme", 0xffffffffu}}, own},
        {"wrong_type", {{appearance, "color-scheme", true}}, own},
        {"other_type", {{appearance, "color-scheme", UnexpectedValue{}}}, own},
        // Live: the latest value counts, and going back to no preference
        // hands the choice back to the toolkit.
        {"dark_then_light", {{appearance, "color-scheme", 1u}, {appearance, "color-scheme", 2u}}, false},
        {"dark_then_default", {{appearance, "color-scheme", 1u}, {appearance, "color-scheme", 0u}}, own},
        {"dark_then_garbage",
         {{appearance, "color-scheme", 1u}, {appearance, "color-scheme", UnexpectedValue{}}},
         own},
        // GNOME's own key of the same name is not the portal's number.
        {"gnome_key_ignored", {{gnome, "color-scheme", 1u}}, own},
        {"other_namespace", {{"org.example", "color-scheme", 1u}}, own},
        {"other_key", {{appearance, "accent-color", 1u}}, own},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(after(c.settings).prefer_dark, c.prefer_dark) << c.name;
        // Color settings must leave animations undecided.
        EXPECT_EQ(after(c.settings).enable_animations, own) << c.name;
    }
}

TEST(DesktopAppearance, AWishToReduceMotionFromEitherKeyTurnsAnimationsOff) {
    struct Case {
        const char* name;
        std::vector<Setting> settings;
        std::optional<bool> enable_animations;
    };
    // The two keys are not equals. The portal's number can only turn animations off, with 1, while
    // GNOME's boolean can turn them on or off. With GNOME true and the portal at 1 the result is
    // false; with the portal at 0 GNOME's true stands. Each key keeps its own latest value, so
    // taking back one wish leaves the other in force.
    const Case cases[] = {
        {"nothing_published", {}, own},
        {"reduce", {{appearance, "reduced-motion", 1u}}, false},
        {"no_preference", {{appearance, "reduced-motion", 0u}}, own},
        {"unknown_number", {{appearance, "reduced-motion", 7u}}, own},
        {"wrong_type", {{appearance, "reduced-motion", false}}, own},
        {"gnome_off", {{gnome, "enable-animations", false}}, false},
        {"gnome_on", {{gnome, "enable-animations", true}}, true},
        {"gnome_wrong_type", {{gnome, "enable-animations", 0u}}, own},
        {"gnome_on_then_wrong_type",
         {{gnome, "enable-animations", true}, {gnome, "enable-animations", 1u}},
         own},
        // Both published: a wish to reduce wins, whichever says it.
        {"reduce_over_gnome_on",
         {{gnome, "enable-animations", true}, {appearance, "reduced-motion", 1u}},
         false},
        {"gnome_off_over_no_preference",
         {{appearance, "reduced-motion", 0u}, {gnome, "enable-animations", false}},
         false},
        {"gnome_on_with_no_preference",
         {{appearance, "reduced-motion", 0u}, {gnome, "enable-animations", true}},
         true},
        {"reduce_then_no_preference",
         {{appearance, "reduced-motion", 1u}, {appearance, "reduced-motion", 0u}},
         own},
        {"gnome_off_then_on",
         {{gnome, "enable-animations", false}, {gnome, "enable-animations", true}},
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(after(c.settings).enable_animations, c.enable_animations) << c.name;
        EXPECT_EQ(after(c.settings).prefer_dark, own) << c.name;
    }
}

// What take returns depends on the name alone, not on whether the value is usable: 0u goes to
// every followed name, whatever type that setting expects.
TEST(DesktopAppearance, TakesOnlyTheSettingsItReadsAtStart) {
    DesktopAppearance appearance_state;
    for (const auto& name : DesktopAppearance::followed_settings())
        EXPECT_TRUE(appearance_state.take(name.name_space, name.key, 0u))
            << name.name_space << " " << name.key;
    // A usable number under a known namespace is still turned down when the key is not followed.
    EXPECT_FALSE(appearance_state.take(appearance, "contrast", 1u));
    EXPECT_FALSE(appearance_state.take(gnome, "gtk-theme", UnexpectedValue{}));
    EXPECT_FALSE(appearance_state.take("", "", UnexpectedValue{}));
}

}  // namespace
}  // namespace tovaru::shell
