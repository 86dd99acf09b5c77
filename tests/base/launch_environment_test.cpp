/*
 * Checks that variables changed for the app itself are recorded with the user's earlier value, so
 * that launched programs can be given that one.
 */
#include "base/launch_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tovaru {
namespace {

// An empty result means the user had the variable unset. A name never recorded returns the same,
// so that case also fails the test.
std::optional<std::string> user_value(const std::string& name) {
    for (const auto& variable : user_variables_for_launched_programs())
        if (variable.name == name) return variable.value;
    ADD_FAILURE() << name << " not recorded";
    return std::nullopt;
}

// Launched programs get what the user had, however often the app changed it.
TEST(LaunchEnvironment, KeepsTheUsersValueOrItsAbsence) {
    ::setenv("TOVARU_TEST_SET", "user's", 1);
    ::unsetenv("TOVARU_TEST_UNSET");
    set_for_app_only("TOVARU_TEST_SET", "app's");
    // The second change must not record `app's` as the user's value.
    set_for_app_only("TOVARU_TEST_SET", "app's again");
    set_for_app_only("TOVARU_TEST_UNSET", "app's");
    EXPECT_STREQ(std::getenv("TOVARU_TEST_SET"), "app's again");
    EXPECT_STREQ(std::getenv("TOVARU_TEST_UNSET"), "app's");
    EXPECT_EQ(user_value("TOVARU_TEST_SET"), "user's");
    EXPECT_EQ(user_value("TOVARU_TEST_UNSET"), std::nullopt);
}

}  // namespace
}  // namespace tovaru
