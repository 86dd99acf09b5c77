#include <gtest/gtest.h>

#include <optional>

#include "support/gtk/live_shell.h"

namespace tovaru::testing {
namespace {

TEST(NavigationSignals, EveryRequestFramesIncludedPassesTheHookAndCancelKeepsThePage) {
    auto& live = LiveShell::get();
    auto asked = std::make_shared<std::vector<std::string>>();
    auto description = LiveShell::spec_for("navigation", "framed.html");
    auto frame_request = std::make_shared<std::optional<shell::NavigationRequest>>();
    description.callbacks.on_navigation = [asked, frame_request](const shell::NavigationRequest& request) {
        asked->push_back(request.url.original());
        if (request.url.query() == "in-frame") *frame_request = request;
        return request.url.query() == "blocked" ? shell::NavigationVerdict::cancel
                                                : shell::NavigationVerdict::allow;
    };
    ASSERT_EQ(live.shell().create_window(description), "");
    auto window = live.shell().app()->window("navigation");
    auto seen = [&](const std::string& url) {
        return std::find(asked->begin(), asked->end(), url) != asked->end();
    };
    ASSERT_TRUE(spin_until([&] { return seen("tovaru://localhost/plain.html?in-frame"); }));
    EXPECT_EQ(asked->front(), "tovaru://localhost/framed.html");
    // A frame loading on its own: no click, and not known to be the page.
    ASSERT_TRUE(frame_request->has_value());
    EXPECT_EQ((*frame_request)->gesture, shell::UserGesture::none);
    EXPECT_EQ((*frame_request)->frame, shell::RequestFrame::subframe);

    window->navigate("tovaru://localhost/plain.html?blocked");
    ASSERT_TRUE(spin_until([&] { return seen("tovaru://localhost/plain.html?blocked"); }));
    spin_until([] { return false; }, 300);
    EXPECT_EQ(window->current_url(), "tovaru://localhost/framed.html");
    live.close("navigation");
}

struct NewWindowCase {
    const char* name;
    shell::NewWindowVerdict verdict;
    const char* expected_url;
};

class NewWindowTest : public ::testing::TestWithParam<NewWindowCase> {};

TEST_P(NewWindowTest, NeverMakesASecondViewAndLoadsOnlyWhenAsked) {
    auto& live = LiveShell::get();
    const auto& c = GetParam();
    auto requested = std::make_shared<std::vector<std::string>>();
    const std::string label = c.name;
    auto description = LiveShell::spec_for(label, "plain.html");
    description.callbacks.on_new_window = [requested,
                                           verdict = c.verdict](const shell::NavigationRequest& request) {
        requested->push_back(request.url.original());
        return verdict;
    };
    ASSERT_EQ(live.shell().create_window(description), "");
    auto window = live.shell().app()->find_window(label);
    // Lets the page's script ask for a window without a user's click.
    webkit_settings_set_javascript_can_open_windows_automatically(
        webkit_web_view_get_settings(window->web_view()), TRUE);
    window->navigate(std::string("tovaru://localhost/popup.html?") + c.name);
    ASSERT_TRUE(spin_until([&] { return !requested->empty(); }));
    EXPECT_EQ(requested->front(), std::string("tovaru://localhost/plain.html?") + c.name);
    spin_until([&] { return window->current_url() == c.expected_url; }, 2000);
    EXPECT_EQ(window->current_url(), c.expected_url);
    EXPECT_EQ(requested->size(), 1u) << "asked once, whichever way the page asked";
    EXPECT_EQ(live.shell().app()->window_count(), 1u);
    live.close(label);
}

const NewWindowCase kNewWindowCases[] = {
    {"open_load", shell::NewWindowVerdict::load_in_window, "tovaru://localhost/plain.html?open_load"},
    {"open_cancel", shell::NewWindowVerdict::cancel, "tovaru://localhost/popup.html?open_cancel"},
    {"link_load", shell::NewWindowVerdict::load_in_window, "tovaru://localhost/plain.html?link_load"},
    {"link_cancel", shell::NewWindowVerdict::cancel, "tovaru://localhost/popup.html?link_cancel"},
};

INSTANTIATE_TEST_SUITE_P(Verdicts, NewWindowTest, ::testing::ValuesIn(kNewWindowCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovaru::testing
