/*
 * Sends calls by name through dispatch_page_command, with a fake app and window recording the
 * effects. A known command yields a result; an unknown name, or one in other letter case, yields
 * an empty optional.
 */
#include "app/page_commands.h"

#include <gtest/gtest.h>

#include "support/fake_shell.h"

namespace tovaru {
namespace {

using nlohmann::json;

TEST(PageCommands, RoutesAnnounceAndNoticesAndLeavesOtherNamesUnknown) {
    auto app = std::make_shared<testing::FakeApp>();
    auto main_window = app->add_window("main");
    auto call = [&](const char* name, json args) {
        return dispatch_page_command(shell::CommandCall{name, std::move(args), app, main_window});
    };
    auto said = call("announce", {{"text", "Connecting…"}});
    ASSERT_TRUE(said.has_value());
    EXPECT_TRUE(std::holds_alternative<json>(*said));
    // Checked before `notices` runs, so the log can hold the announcement alone.
    EXPECT_EQ(main_window->requests(), std::vector<std::string>{"announce Connecting…"});
    auto notices = call("notices", {{"count", 1}, {"fresh", false}, {"ja", false}});
    ASSERT_TRUE(notices.has_value());
    EXPECT_TRUE(std::holds_alternative<json>(*notices));
    EXPECT_FALSE(call("Announce", {{"text", "x"}}).has_value());
    EXPECT_FALSE(call("speak", {{"text", "x"}}).has_value());
}

}  // namespace
}  // namespace tovaru
