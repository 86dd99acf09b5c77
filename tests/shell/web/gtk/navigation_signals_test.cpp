/*
 * Checks, in live web views, the hooks that decide on navigations and on requests for new windows.
 * Each test gives the view callbacks that record the request and return a verdict, then spins the
 * main loop and compares the address the view ends on. The records are shared pointers because the
 * callbacks are moved into the view while the test goes on reading them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "support/gtk/live_schemes.h"

namespace tovaru::testing {
namespace {

TEST(NavigationSignals, EveryRequestFramesIncludedPassesTheHookAndCancelKeepsThePage) {
    auto asked = std::make_shared<std::vector<std::string>>();
    auto callbacks = LiveSchemes::callbacks_for("navigation");
    auto frame_request = std::make_shared<std::optional<shell::NavigationRequest>>();
    callbacks.on_navigation = [asked, frame_request](const shell::NavigationRequest& request) {
        asked->push_back(request.url.original());
        // Copies the frame's request, so that its gesture and frame kind can be checked after the
        // hook has returned.
        if (request.url.query() == "in-frame") *frame_request = request;
        return request.url.query() == "blocked" ? shell::NavigationVerdict::cancel
                                                : shell::NavigationVerdict::allow;
    };
    auto view = LiveSchemes::get().open("framed.html", std::move(callbacks));
    auto seen = [&](const std::string& url) {
        return std::find(asked->begin(), asked->end(), url) != asked->end();
    };
    ASSERT_TRUE(spin_until([&] { return seen("tovaru://localhost/plain.html?in-frame"); }));
    // The page's own load must have been the first request, ahead of that of the frame inside it.
    EXPECT_EQ(asked->front(), "tovaru://localhost/framed.html");
    // A frame loading on its own: no click, and not known to be the page.
    ASSERT_TRUE(frame_request->has_value());
    EXPECT_EQ((*frame_request)->gesture, shell::UserGesture::none);
    EXPECT_EQ((*frame_request)->frame, shell::RequestFrame::subframe);

    webkit_web_view_load_uri(view.web_view, "tovaru://localhost/plain.html?blocked");
    ASSERT_TRUE(spin_until([&] { return seen("tovaru://localhost/plain.html?blocked"); }));
    // The address is recorded when the hook is asked, before its verdict takes effect. The extra
    // 300 ms would let a load that was wrongly allowed change the address.
    spin_until([] { return false; }, 300);
    EXPECT_EQ(view.uri(), "tovaru://localhost/framed.html");
    LiveSchemes::close(view);
}

struct NewWindowCase {
    // Also the query that popup.html receives and passes on. With open_load, popup.html?open_load
    // asks for plain.html?open_load.
    const char* name;
    shell::NewWindowVerdict verdict;
    const char* expected_url;
};

class NewWindowTest : public ::testing::TestWithParam<NewWindowCase> {};

TEST_P(NewWindowTest, NeverMakesASecondViewAndLoadsOnlyWhenAsked) {
    const auto& c = GetParam();
    auto requested = std::make_shared<std::vector<std::string>>();
    auto callbacks = LiveSchemes::callbacks_for(c.name);
    callbacks.on_new_window = [requested, verdict = c.verdict](const shell::NavigationRequest& request) {
        requested->push_back(request.url.original());
        return verdict;
    };
    auto view = LiveSchemes::get().open("plain.html", std::move(callbacks));
    // Lets the page's script ask for a window without a user's click.
    webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(view.web_view),
                                                                  TRUE);
    webkit_web_view_load_uri(view.web_view, (std::string("tovaru://localhost/popup.html?") + c.name).c_str());
    ASSERT_TRUE(spin_until([&] { return !requested->empty(); }));
    EXPECT_EQ(requested->front(), std::string("tovaru://localhost/plain.html?") + c.name);
    // The result is left unchecked because the comparison below shows both addresses on a failure.
    // A cancelled case expects the popup page itself, so the wait can end at once, while a loading
    // case needs the view to move on to plain.html.
    spin_until([&] { return view.uri() == c.expected_url; }, 2000);
    EXPECT_EQ(view.uri(), c.expected_url);
    EXPECT_EQ(requested->size(), 1u) << "asked once, whichever way the page asked";
    LiveSchemes::close(view);
}

// Covers both ways a page can ask, by script and by link, with both verdicts. After a cancel the
// view must stay on popup.html.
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
