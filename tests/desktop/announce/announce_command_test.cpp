/*
 * Calls the announce command directly with a fake app and window, and checks both its result and
 * what the window was asked to say. A text of 1 to kMaxAnnouncementBytes bytes is passed on
 * unchanged and answered with a JSON null. Anything else is answered with a rejection, and the
 * window hears nothing.
 */
#include "desktop/announce/announce_command.h"

#include <gtest/gtest.h>

#include "support/fake_shell.h"

namespace tovaru {
namespace {

using nlohmann::json;
using testing::FakeApp;
using testing::FakeWindow;

struct AnnounceFixture {
    std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>();
    // Needs `app`, so it must stay declared after it: members are initialised in that order.
    std::shared_ptr<FakeWindow> main_window = app->add_window("main");

    std::optional<shell::CommandResult> call(json args) {
        return announce(shell::CommandCall{"announce", std::move(args), app, main_window});
    }
};

TEST(AnnounceCommand, SaysTheTextInTheCallingWindowOnce) {
    AnnounceFixture fixture;
    const std::string offline = "インターネットにつながっていないため、Tovaru を開けません。";
    auto result = fixture.call({{"text", offline}});
    ASSERT_TRUE(result.has_value());
    auto* value = std::get_if<json>(&*result);
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->is_null());
    EXPECT_EQ(fixture.main_window->requests(), std::vector<std::string>{"announce " + offline});
}

TEST(AnnounceCommand, RefusesAnythingButAShortTextAndSaysNothing) {
    // The limit is in bytes; `a` takes one, so this text sits exactly on it.
    const std::string longest(kMaxAnnouncementBytes, 'a');
    struct Case {
        const char* name;
        json args;
        bool accepted;
    };
    const Case cases[] = {
        {"longest allowed", {{"text", longest}}, true},
        {"one byte too long", {{"text", longest + "a"}}, false},
        {"empty", {{"text", ""}}, false},
        {"missing", json::object(), false},
        {"a number", {{"text", 3}}, false},
        {"null", {{"text", nullptr}}, false},
        {"an array of texts", {{"text", json::array({"a"})}}, false},
        {"args not an object", json::array({"text"}), false},
        {"args null", nullptr, false},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so that an announcement from an accepted row cannot show up in a
        // refused one.
        AnnounceFixture fixture;
        auto result = fixture.call(c.args);
        // A refusal is still a result; an empty optional would mean the command was not handled.
        ASSERT_TRUE(result.has_value()) << c.name;
        if (c.accepted) {
            EXPECT_TRUE(std::holds_alternative<json>(*result)) << c.name;
            EXPECT_EQ(fixture.main_window->requests().size(), 1u) << c.name;
        } else {
            auto* rejection = std::get_if<shell::CommandRejection>(&*result);
            ASSERT_NE(rejection, nullptr) << c.name;
            // The message names the argument even when the args are no object at all.
            EXPECT_NE(rejection->message.find("`text`"), std::string::npos) << c.name;
            EXPECT_TRUE(fixture.main_window->requests().empty()) << c.name;
        }
    }
}

}  // namespace
}  // namespace tovaru
