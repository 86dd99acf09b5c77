/*
 * Drives the notices command against fake app and window objects that record badge updates and
 * notifications. To have an effect, a call needs good arguments, a calling page of the home origin
 * and a main window in the app. A bad argument gives a rejection, while a foreign page or a
 * missing main window still resolves with null and changes nothing. A call that gets through
 * updates the badge, and also posts a notification when the count is fresh and the main window is
 * not known to be focused. The last test covers the dispatcher that picks the command by name.
 */
#include "desktop/notices/notices_command.h"

#include <gtest/gtest.h>

#include "support/fake_shell.h"

namespace tovaru {
namespace {

using nlohmann::json;
using testing::FakeApp;
using testing::FakeWindow;

constexpr const char* kAppPage = "https://tovaru.test/app";

// A running app with its `main` window showing a page of the service, not
// focused, and a badge that already shows 7 (so "untouched" is visible).
struct NoticesFixture {
    // The app comes first because members are initialised in declaration order and the window is
    // added to it.
    std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>();
    std::shared_ptr<FakeWindow> main_window = app->add_window("main");

    NoticesFixture() { main_window->url = kAppPage; }

    // The main window is also the caller here, so a test sets up both the calling page and the
    // focus on that one object.
    shell::CommandResult call(json args) {
        return notices(shell::CommandCall{"notices", std::move(args), app, main_window});
    }
};

// get_if gives a null pointer for a rejection, so a refused call returns false here and does not
// throw.
bool resolved_with_null(const shell::CommandResult& result) {
    auto* value = std::get_if<json>(&result);
    return value != nullptr && value->is_null();
}

// ---- arguments -------------------------------------------------------------

struct ArgsCase {
    const char* name;
    const char* args;  // JSON text
    // Empty: accepted; else the argument that the rejection must name.
    const char* refused_key;
};

// A count is judged by value, not by how it is written: 1e2 is 100 and -0.0 is 0, both accepted,
// while 2.5 is refused. Text, null and true are not converted. 4294967295 is 2^32 - 1, the largest
// accepted value, and one more is refused. 1e30 is beyond 64-bit integers, so the range has to be
// settled before a conversion, which C++ leaves undefined for such a double.
const ArgsCase kArgsCases[] = {
    {"zero", R"({"count":0,"fresh":false,"ja":false})", ""},
    {"one_fifty", R"({"count":150,"fresh":false,"ja":true})", ""},
    {"max_u32", R"({"count":4294967295,"fresh":false,"ja":false})", ""},
    {"float_with_integer_value", R"({"count":3.0,"fresh":false,"ja":false})", ""},
    {"exponent_with_integer_value", R"({"count":1e2,"fresh":false,"ja":false})", ""},
    {"negative_zero", R"({"count":-0.0,"fresh":false,"ja":false})", ""},
    {"extra_key_ignored", R"({"count":1,"fresh":false,"ja":false,"extra":"x"})", ""},
    {"above_u32", R"({"count":4294967296,"fresh":false,"ja":false})", "count"},
    {"far_above_u64", R"({"count":1e30,"fresh":false,"ja":false})", "count"},
    {"negative", R"({"count":-1,"fresh":false,"ja":false})", "count"},
    {"fractional", R"({"count":2.5,"fresh":false,"ja":false})", "count"},
    {"string_count", R"({"count":"3","fresh":false,"ja":false})", "count"},
    {"null_count", R"({"count":null,"fresh":false,"ja":false})", "count"},
    {"bool_count", R"({"count":true,"fresh":false,"ja":false})", "count"},
    {"missing_count", R"({"fresh":false,"ja":false})", "count"},
    {"args_not_an_object", R"([1,true,false])", "count"},
    {"args_null", R"(null)", "count"},
    {"fresh_as_number", R"({"count":1,"fresh":1,"ja":false})", "fresh"},
    {"fresh_as_string", R"({"count":1,"fresh":"true","ja":false})", "fresh"},
    {"fresh_missing", R"({"count":1,"ja":false})", "fresh"},
    {"ja_missing", R"({"count":1,"fresh":true})", "ja"},
    {"ja_null", R"({"count":1,"fresh":true,"ja":null})", "ja"},
    // The order is count, fresh, ja: the first bad one is named.
    {"all_bad_names_count", R"({"count":-1,"fresh":0,"ja":0})", "count"},
    {"fresh_and_ja_bad_names_fresh", R"({"count":1,"fresh":0,"ja":0})", "fresh"},
};

class NoticesArgsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(NoticesArgsTest, AcceptsOrRefusesNamingTheArgument) {
    const ArgsCase& c = GetParam();
    NoticesFixture f;
    auto result = f.call(json::parse(c.args));

    if (std::string(c.refused_key).empty()) {
        EXPECT_TRUE(resolved_with_null(result));
        // An accepted row makes one badge update, also for count 0, where the update clears the
        // badge.
        EXPECT_EQ(f.app->badge_updates.size(), 1u);
        return;
    }
    auto* rejection = std::get_if<shell::CommandRejection>(&result);
    // The assertion ends the test when there is no rejection, so the null pointer is not followed
    // below.
    ASSERT_NE(rejection, nullptr);
    std::string expected_start = std::string("invalid args `") + c.refused_key + "` for command `notices`: ";
    // rfind with position 0 tests just the prefix; the reason after the colon is checked in a
    // separate test.
    EXPECT_EQ(rejection->message.rfind(expected_start, 0), 0u) << rejection->message;
    EXPECT_TRUE(f.app->badge_updates.empty()) << "a refused call must leave the badge alone";
    EXPECT_TRUE(f.app->notifications.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, NoticesArgsTest, ::testing::ValuesIn(kArgsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The refusal of a count says what came: the kind, and the number as written.
TEST(NoticesArgs, RefusedCountNamesWhatCame) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"count":-1,"fresh":false,"ja":false})", "got a number -1"},
        {R"({"count":4294967296,"fresh":false,"ja":false})", "got a number 4294967296"},
        {R"({"count":"3","fresh":false,"ja":false})", "got a string"},
    };
    for (const auto& [args, ending] : cases) {
        NoticesFixture f;
        auto result = f.call(json::parse(args));
        auto* rejection = std::get_if<shell::CommandRejection>(&result);
        ASSERT_NE(rejection, nullptr) << args;
        EXPECT_EQ(rejection->message,
                  std::string("invalid args `count` for command `notices`: expected an integer from 0 to "
                              "4294967295, ") +
                      ending)
            << args;
    }
}

// ---- texts -----------------------------------------------------------------

TEST(NotificationBody, EnglishAndJapaneseWithPlainDecimalCount) {
    struct Case {
        std::uint32_t count;
        Language language;
        const char* body;
    };
    constexpr auto ja = Language::japanese;
    constexpr auto en = Language::english;
    const Case cases[] = {
        {3, en, "You have new notifications (3 unread)"},
        {3, ja, "新しいお知らせがあります(未読 3 件)"},
        {12, ja, "新しいお知らせがあります(未読 12 件)"},
        {0, en, "You have new notifications (0 unread)"},
        {0, ja, "新しいお知らせがあります(未読 0 件)"},
        {4294967295u, en, "You have new notifications (4294967295 unread)"},
        {4294967295u, ja, "新しいお知らせがあります(未読 4294967295 件)"},
    };
    // The streamed flag is 1 for Japanese, which tells apart two failures with the same count.
    for (const auto& c : cases)
        EXPECT_EQ(notification_body(c.count, c.language), c.body) << c.count << (c.language == ja);
}

// ---- origin of the calling page ----------------------------------------------

struct OriginCase {
    const char* name;
    std::optional<std::string> page_url;
    bool is_home;
};

// An origin is scheme, host and port. Port 443 is the https default, so writing it out changes
// nothing, while 8443 makes another origin. A blob address takes the origin of the address inside
// it, which is why one blob row is home and the other is not.
const OriginCase kOriginCases[] = {
    {"home_app_page", "https://tovaru.test/app", true},
    {"home_with_query_and_fragment", "https://tovaru.test/app/x?y=1#z", true},
    {"home_explicit_default_port", "https://tovaru.test:443/app", true},
    {"home_blob", "blob:https://tovaru.test/0f8e2c1a-1111-2222-3333-444455556666", true},
    {"plain_http", "http://tovaru.test/app", false},
    {"other_port", "https://tovaru.test:8443/app", false},
    {"other_host", "https://evil.test/app", false},
    {"sub_host", "https://a.tovaru.test/app", false},
    {"asset_start_page", "tovaru://localhost/index.html", false},
    {"about_blank", "about:blank", false},
    {"data_url", "data:text/html,hello", false},
    {"file_url", "file:///home/u/x.html", false},
    {"foreign_blob", "blob:https://evil.test/0f8e2c1a", false},
    {"unparsable", "not a url", false},
    {"url_unavailable", std::nullopt, false},
};

class NoticesOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(NoticesOriginTest, OnlyHomeOriginPagesReachBadgeAndNotifications) {
    const OriginCase& c = GetParam();
    NoticesFixture f;
    f.main_window->url = c.page_url;
    // The nested pairs build a JSON object with three keys. The count is fresh and the window
    // unfocused, so a home page must give both effects, and a silent row shows that the origin
    // stopped them.
    auto result = f.call(json{{"count", 5}, {"fresh", true}, {"ja", false}});

    // A foreign page gets the same null result as a home page, so the result does not tell it that
    // the call had no effect.
    EXPECT_TRUE(resolved_with_null(result));
    if (c.is_home) {
        EXPECT_EQ(f.app->badge_updates, (std::vector<std::optional<std::int64_t>>{5}));
        EXPECT_EQ(f.app->notifications.size(), 1u);
    } else {
        EXPECT_TRUE(f.app->badge_updates.empty());
        EXPECT_TRUE(f.app->notifications.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NoticesOriginTest, ::testing::ValuesIn(kOriginCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- badge and notification ------------------------------------------------

TEST(Notices, FreshCountOnUnfocusedWindowSetsBadgeAndPostsInPageLanguage) {
    NoticesFixture f;
    EXPECT_TRUE(resolved_with_null(f.call(json{{"count", 3}, {"fresh", true}, {"ja", true}})));
    EXPECT_EQ(f.app->badge_updates, (std::vector<std::optional<std::int64_t>>{3}));
    ASSERT_EQ(f.app->notifications.size(), 1u);
    EXPECT_EQ(f.app->notifications[0].first, "Tovaru");
    EXPECT_EQ(f.app->notifications[0].second, "新しいお知らせがあります(未読 3 件)");
}

TEST(Notices, LargeCountsAreShownInFullOnTheBadge) {
    NoticesFixture f;
    f.call(json{{"count", 150}, {"fresh", false}, {"ja", false}});
    f.call(json{{"count", 4294967295u}, {"fresh", false}, {"ja", false}});
    // The badge takes signed 64-bit numbers, so 4294967295 fits, which it would not in a signed
    // 32-bit value. The outer parentheses keep the comma in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(f.app->badge_updates, (std::vector<std::optional<std::int64_t>>{150, 4294967295LL}));
}

TEST(Notices, FocusedWindowGetsTheBadgeButNoNotification) {
    NoticesFixture f;
    f.main_window->focused = true;
    f.call(json{{"count", 2}, {"fresh", true}, {"ja", false}});
    // Focus holds back the notification alone; the badge update still goes through.
    EXPECT_EQ(f.app->badge_updates, (std::vector<std::optional<std::int64_t>>{2}));
    EXPECT_TRUE(f.app->notifications.empty());
}

TEST(Notices, UnknownFocusCountsAsNotFocused) {
    NoticesFixture f;
    // A window whose focus is unknown gets the notification, at the cost of a possibly needless
    // one while it is in use.
    f.main_window->focused = std::nullopt;
    f.call(json{{"count", 2}, {"fresh", true}, {"ja", false}});
    ASSERT_EQ(f.app->notifications.size(), 1u);
    EXPECT_EQ(f.app->notifications[0].second, "You have new notifications (2 unread)");
}

TEST(Notices, NotFreshPostsNothing) {
    NoticesFixture f;
    f.call(json{{"count", 9}, {"fresh", false}, {"ja", true}});
    EXPECT_EQ(f.app->badge_updates, (std::vector<std::optional<std::int64_t>>{9}));
    EXPECT_TRUE(f.app->notifications.empty());
}

TEST(Notices, ZeroCountRemovesTheBadgeAndAFreshZeroStillNotifies) {
    NoticesFixture f;
    f.call(json{{"count", 0}, {"fresh", false}, {"ja", false}});
    // Zero reaches the app as an empty value, not as 0, and this is what removes the badge.
    EXPECT_EQ(f.app->badge_updates, (std::vector<std::optional<std::int64_t>>{std::nullopt}));
    EXPECT_TRUE(f.app->notifications.empty());

    f.call(json{{"count", 0}, {"fresh", true}, {"ja", false}});
    // The list keeps the entry from the first call, so the second call's update is at index 1.
    EXPECT_EQ(f.app->badge_updates.size(), 2u);
    EXPECT_FALSE(f.app->badge_updates[1].has_value());
    ASSERT_EQ(f.app->notifications.size(), 1u);
    EXPECT_EQ(f.app->notifications[0].second, "You have new notifications (0 unread)");
}

// Equal calls are not merged: a caller that marks the same count fresh twice gets two
// notifications.
TEST(Notices, TwoFreshCallsPostTwoNotifications) {
    NoticesFixture f;
    f.call(json{{"count", 1}, {"fresh", true}, {"ja", false}});
    f.call(json{{"count", 1}, {"fresh", true}, {"ja", false}});
    EXPECT_EQ(f.app->notifications.size(), 2u);
}

TEST(Notices, WithoutAMainWindowNothingHappens) {
    auto app = std::make_shared<FakeApp>();
    // The calling view belongs to a window that is not (or no longer) `main`.
    auto caller = std::make_shared<FakeWindow>("main");
    caller->url = kAppPage;
    // The caller was made directly, not through add_window, so the app has no main window even
    // though this one bears the name. The window is looked up in the app, not by the caller's
    // label.
    auto result = notices(
        shell::CommandCall{"notices", json{{"count", 4}, {"fresh", true}, {"ja", false}}, app, caller});
    EXPECT_TRUE(resolved_with_null(result));
    EXPECT_TRUE(app->badge_updates.empty());
    EXPECT_TRUE(app->notifications.empty());
}

TEST(Notices, FocusIsAskedOfTheMainWindow) {
    NoticesFixture f;
    f.main_window->focused = true;
    // A different calling view of the home origin, unfocused: the main
    // window's focus decides.
    auto other = std::make_shared<FakeWindow>("other");
    other->url = kAppPage;
    other->focused = false;
    // Were the caller's own focus used, this fresh call would post a notification.
    notices(shell::CommandCall{"notices", json{{"count", 4}, {"fresh", true}, {"ja", false}}, f.app, other});
    EXPECT_TRUE(f.app->notifications.empty());
}

// ---- dispatch ----------------------------------------------------------------

TEST(DispatchCommand, ServesExactlyNotices) {
    NoticesFixture f;
    json args{{"count", 1}, {"fresh", false}, {"ja", false}};
    // has_value tells whether the name was known, apart from how the command itself ended.
    EXPECT_TRUE(dispatch_command(shell::CommandCall{"notices", args, f.app, f.main_window}).has_value());
    for (const char* other : {"Notices", "notices ", "notice", "", "plugin:window|close"}) {
        EXPECT_FALSE(dispatch_command(shell::CommandCall{other, args, f.app, f.main_window}).has_value())
            << other;
    }
    // The length of 8 keeps the NUL inside the string. A comparison that stops at the first NUL
    // would see "notices" and accept it.
    EXPECT_FALSE(dispatch_command(shell::CommandCall{std::string("notices\0", 8), args, f.app, f.main_window})
                     .has_value());
    // One update in all: just the first call reached the command.
    EXPECT_EQ(f.app->badge_updates.size(), 1u);
}

}  // namespace
}  // namespace tovaru
