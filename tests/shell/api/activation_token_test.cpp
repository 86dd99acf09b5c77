/*
 * Checks which launch token is taken from the environment and what is left there afterwards. Each
 * case sets or clears two variables, takes the token once, and then looks at the result and at
 * both variables.
 */
#include "shell/api/activation_token.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tovaru::shell {
namespace {

struct EnvironmentCase {
    const char* name;
    const char* xdg_activation_token;  // nullptr: unset
    const char* desktop_startup_id;
    // Empty when no usable token was found.
    const char* expected_token;
    const char* startup_id_left_for_gtk;  // nullptr: unset
};

class TokenFromEnvironment : public ::testing::TestWithParam<EnvironmentCase> {
protected:
    // A null value removes the variable, which keeps unset apart from set but empty.
    static void put(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // The environment belongs to the whole process, so values left behind would reach later tests.
    void TearDown() override {
        unsetenv("XDG_ACTIVATION_TOKEN");
        unsetenv("DESKTOP_STARTUP_ID");
    }
};

TEST_P(TokenFromEnvironment, PrefersTheWaylandTokenAndLeavesOneForGtk) {
    const auto& c = GetParam();
    put("XDG_ACTIVATION_TOKEN", c.xdg_activation_token);
    put("DESKTOP_STARTUP_ID", c.desktop_startup_id);
    EXPECT_EQ(take_activation_token_from_environment(), c.expected_token);
    EXPECT_EQ(std::getenv("XDG_ACTIVATION_TOKEN"), nullptr) << "a used token must not reach child processes";
    const char* left = std::getenv("DESKTOP_STARTUP_ID");
    if (c.startup_id_left_for_gtk) {
        ASSERT_NE(left, nullptr);
        EXPECT_STREQ(left, c.startup_id_left_for_gtk);
    } else {
        EXPECT_EQ(left, nullptr);
    }
}

// A lone Wayland token is also copied to the startup id. "bad token" contains a space and is
// passed over, so "x11-id" is used if present, otherwise nothing.
INSTANTIATE_TEST_SUITE_P(
    Launchers, TokenFromEnvironment,
    ::testing::Values(
        EnvironmentCase{"none", nullptr, nullptr, "", nullptr},
        EnvironmentCase{"wayland_launcher", "wl-token", nullptr, "wl-token", "wl-token"},
        EnvironmentCase{"x11_launcher", nullptr, "x11-id_TIME42", "x11-id_TIME42", "x11-id_TIME42"},
        // Launchers that set both mean the same launch; GTK keeps its own.
        EnvironmentCase{"both", "wl-token", "x11-id_TIME42", "wl-token", "x11-id_TIME42"},
        EnvironmentCase{"bad_wayland_token_falls_back", "bad token", "x11-id", "x11-id", "x11-id"},
        EnvironmentCase{"bad_wayland_token_alone", "bad token", nullptr, "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovaru::shell
