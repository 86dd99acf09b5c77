/*
 * Drives pages in live web views and checks which of their commands the bridge lets through. Each
 * page sends its findings back with a report command, which the test awaits under the label it
 * opened the view with. Two shared records complete the picture: the calls the authority judged,
 * with their origin and verdict, and the calls that reached a handler. A refused call is in the
 * first record but not in the second.
 */
#include <gtest/gtest.h>

#include "support/gtk/live_schemes.h"

namespace tovaru::testing {
namespace {

// The live schemes are shared by the tests, so calls are picked out by label. Each test needs a
// label of its own, or it would see the calls of another.
std::vector<SeenCall> seen_from(const std::string& label) {
    std::vector<SeenCall> calls;
    for (auto& call : LiveSchemes::get().authority().seen()) {
        if (call.label == label) calls.push_back(call);
    }
    return calls;
}

bool handled(const std::string& label, const std::string& command) {
    for (auto& call : LiveSchemes::get().handled()) {
        if (call.label == label && call.command == command) return true;
    }
    return false;
}

TEST(CommandBridge, LocalPageUnderStrictPolicyCallsThroughTheBridge) {
    auto& live = LiveSchemes::get();
    // The start script stores what it sees in a global, which the page reports as
    // start_script_saw. The value object shows that the bridge exists before the page's own
    // scripts run.
    auto view =
        live.open("local", "local.html", "window.startScriptSaw = typeof window.__TOVARU_INTERNALS__;");
    auto report = live.wait_for_report("local");
    ASSERT_TRUE(report) << "the local page never reported";

    EXPECT_EQ((*report)["origin"], "tovaru://localhost");
    // The page's own policy is in force (no inline script) and still the
    // bridge works, while a fetch of its own to the command scheme is blocked.
    EXPECT_EQ((*report)["inline_ran"], false);
    EXPECT_EQ((*report)["direct_fetch"], "blocked");
    EXPECT_EQ((*report)["start_script_saw"], "object");
    EXPECT_EQ((*report)["still_there"], true);

    // The echo returns nested data and Japanese text unchanged. The three results after it tell
    // apart a handler that fails, a command without a handler and a command that is refused.
    EXPECT_EQ((*report)["echo"], (nlohmann::json{{"ok", true}, {"value", {{"n", 1}, {"text", "日本語"}}}}));
    EXPECT_EQ((*report)["rejected"], (nlohmann::json{{"ok", false}, {"error", "nope"}}));
    EXPECT_EQ((*report)["unknown"], (nlohmann::json{{"ok", false}, {"error", "unknown command missing"}}));
    EXPECT_EQ((*report)["forbidden"],
              (nlohmann::json{{"ok", false}, {"error", "command forbidden is not allowed here"}}));
    EXPECT_FALSE(handled("local", "forbidden"));

    // Calls from the app's own page are recorded with the word local as their origin, not with its
    // address.
    for (auto& call : seen_from("local")) EXPECT_EQ(call.origin, "local") << call.command;

    // The page goes out with its one policy header, unchanged (several
    // headers would read back joined with ", ").
    EXPECT_EQ((*report)["policy_header"], kStrictPolicy);
    LiveSchemes::close(view);
}

TEST(CommandBridge, FrameOfAnotherOriginIsRefusedWithItsOwnOrigin) {
    auto& live = LiveSchemes::get();
    ASSERT_FALSE(live.loopback_origin().empty());
    // The host page is local but its frame comes from the loopback server, so the two have
    // different origins in one view.
    auto view = live.open("framed", "frame-host.html?frame=" + live.loopback_origin() + "/frame.html");
    auto report = live.wait_for_report("framed");
    ASSERT_TRUE(report) << "the frame host never reported";

    const auto& frame = (*report)["frame"];
    EXPECT_EQ(frame["bridge"], "undefined") << "frames must not get the invoke function";
    EXPECT_EQ(frame["outcome"],
              (nlohmann::json{{"ok", false}, {"error", "command echo is not allowed here"}}));
    // The loop would also pass if no echo had been recorded, so this flag proves that the frame's
    // call did reach the check.
    bool saw_frame_origin = false;
    for (auto& call : seen_from("framed")) {
        if (call.command == "echo") {
            EXPECT_EQ(call.origin, live.loopback_origin());
            EXPECT_FALSE(call.allowed);
            saw_frame_origin = true;
        }
    }
    EXPECT_TRUE(saw_frame_origin);
    EXPECT_FALSE(handled("framed", "echo"));
    LiveSchemes::close(view);
}

TEST(CommandBridge, RemoteTopLevelPageHasTheBridgeAndIsCheckedByItsOrigin) {
    auto& live = LiveSchemes::get();
    auto view = live.open("remote", live.loopback_origin() + "/remote.html");
    auto report = live.wait_for_report("remote");
    ASSERT_TRUE(report) << "the remote page never reported";
    EXPECT_EQ((*report)["echo"],
              (nlohmann::json{{"ok", false}, {"error", "command echo is not allowed here"}}));
    EXPECT_FALSE(handled("remote", "echo"));
    for (auto& call : seen_from("remote")) EXPECT_EQ(call.origin, live.loopback_origin());
    LiveSchemes::close(view);
}

TEST(CommandBridge, ACallMadeAtDocumentStartIsAnswered) {
    auto& live = LiveSchemes::get();
    auto view = live.open("early", "plain.html",
                          "window.__TOVARU_INTERNALS__.invoke('report', { state: document.readyState });");
    auto report = live.wait_for_report("early");
    ASSERT_TRUE(report) << "a call made before the page's own scripts was lost";
    // The state loading shows that the call was made while the document was still being parsed,
    // and that it was not held back until later.
    EXPECT_EQ((*report)["state"], "loading");
    LiveSchemes::close(view);
}

}  // namespace
}  // namespace tovaru::testing
