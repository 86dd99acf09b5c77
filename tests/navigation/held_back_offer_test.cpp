/*
 * Sends a NavigationPolicy requests that carry no user gesture and checks what the fake window's
 * message bar is given in return. A request that is held back becomes a message with one button,
 * and an address reaches the fake app's opened list only once that button is pressed. The table
 * covers the wording for each kind of address; the later tests cover what the button does, several
 * offers in a row and an app without a window.
 */
#include "navigation/held_back_offer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/fake_shell.h"
#include "support/test_urls.h"

namespace tovaru {
namespace {

using shell::RequestFrame;
using shell::UserGesture;
using testing::expand_home;
using testing::parse_or_die;

// The url may contain {home}, which is expanded before parsing. An empty text means that no
// message may appear, and the button is then not compared.
struct OfferCase {
    const char* name;
    const char* url;
    // What the bar says, and its one button; "" when nothing is offered.
    const char* text;
    const char* button;
};

// Requests a page (or a frame in it) made without the user's click, as the
// engine reports them: every script navigation counts as a frame's.
const OfferCase kOfferCases[] = {
    {"web_page", "https://billing.example.test/pay?id=7", "This page wants to open billing.example.test.",
     "Open in Browser"},
    {"plain_http", "http://example.test:8080/x", "This page wants to open http://example.test:8080.",
     "Open in Browser"},
    // A long host is shortened in the middle; the site it really opens stays.
    {"look_alike_host", "https://tovaru.quendo.io.login.tovaru.quendo.io.login.evil.example/",
     "This page wants to open tovaru.quendo.io.login.to….io.login.evil.example.", "Open in Browser"},
    {"service_page_outside_the_app", "{home}/pricing", "This page wants to open {host}.", "Open in Browser"},
    // The host as the URL parser wrote it: an international name in its
    // ASCII form, never look-alike letters.
    {"international_name", "https://ex\xc3\xa4mple.test/", "This page wants to open xn--exmple-cua.test.",
     "Open in Browser"},
    {"mail", "mailto:help@example.test?subject=x", "This page wants to open mail.", "Open"},
    {"phone", "tel:+1-555-0100", "This page wants to open phone.", "Open"},
    {"sign_in_start", "{home}/api/auth/quendo/start?provider=microsoft",
     "This page wants to sign you in. Signing in happens in your browser.", "Sign In"},
    // Refused schemes stay refused, and what loads needs no offer.
    {"help_viewer", "ghelp:topic", "", ""},
    {"file_share", "smb://server.test/share", "", ""},
    {"local_file", "file:///tmp/x.sh", "", ""},
    {"javascript", "javascript:alert(1)", "", ""},
    {"in_app", "{home}/app", "", ""},
    {"landing", "{home}/", "", ""},
};

// Puts the home address's host in place of {host}, so that a row holds for whichever home the test
// support supplies. Text without the marker comes back unchanged; the 6 is the marker's length.
std::string expected_text(const char* text) {
    std::string result = text;
    if (auto at = result.find("{host}"); at != std::string::npos)
        result.replace(at, 6, parse_or_die(expand_home("{home}/")).host());
    return result;
}

TEST(HeldBackOffer, WhatTheBarOffersForEachRequestMadeWithoutAClick) {
    for (const auto& c : kOfferCases) {
        SCOPED_TRACE(c.name);
        // A new app for each row, so that the message count below starts from zero.
        auto fake = std::make_shared<testing::FakeApp>();
        auto window = fake->add_window("main");
        // The language is fixed because the table's texts are English; a policy built without one
        // is expected to answer in Japanese further down.
        NavigationPolicy policy(fake, RedirectLoopGuard::Clock::now, [](std::string_view) {},
                                Language::english);
        const shell::NavigationRequest request{parse_or_die(expand_home(c.url)), RequestFrame::subframe,
                                               UserGesture::none};
        policy.decide_navigation(request);
        // A new-window request held back is offered the same way.
        policy.decide_new_window(request);
        EXPECT_TRUE(fake->opened.empty()) << "nothing leaves without the user";
        const auto messages = window->messages();
        if (std::string(c.text).empty()) {
            // The streamed text is evaluated only when the check fails, so front() is never called
            // on an empty list.
            EXPECT_TRUE(messages.empty()) << messages.front().text;
            continue;
        }
        ASSERT_EQ(messages.size(), 2u) << "one per request";
        for (const auto& message : messages) {
            EXPECT_EQ(message.kind, shell::MessageKind::info);
            EXPECT_EQ(message.text, expected_text(c.text));
            // Stops the test here if there is no button, since the next line indexes the first
            // one.
            ASSERT_EQ(message.actions.size(), 1u);
            EXPECT_EQ(message.actions[0].label, c.button);
        }
    }
}

TEST(HeldBackOffer, PressingTheButtonDoesWhatTheClickWouldHaveDone) {
    auto fake = std::make_shared<testing::FakeApp>();
    auto window = fake->add_window("main");
    NavigationPolicy policy(fake, RedirectLoopGuard::Clock::now, [](std::string_view) {},
                            Language::english);
    // The escapes %61 and %7e stand for "a" and "~", so an address rebuilt in normalised form
    // would differ from this string.
    const std::string target = "https://billing.example.test/%61?b=%7e#d";
    EXPECT_FALSE(policy.decide_navigation({parse_or_die(target), RequestFrame::subframe, UserGesture::none}));
    ASSERT_TRUE(window->press("Open in Browser"));
    EXPECT_EQ(fake->opened, std::vector<std::string>{target}) << "exactly as the engine wrote it";

    EXPECT_FALSE(policy.decide_navigation(
        {parse_or_die(expand_home("{home}/api/auth/quendo/start")), RequestFrame::subframe, UserGesture::none}));
    ASSERT_TRUE(window->press("Sign In"));
    ASSERT_EQ(fake->opened.size(), 2u);
    // The button opens the sign-in page on the home origin, not the requested start address. What
    // follows "ch=" is left unchecked.
    EXPECT_TRUE(fake->opened[1].starts_with(home_origin_text() + "/desktop-login?ch=")) << fake->opened[1];
}

TEST(HeldBackOffer, SeveralInARowTheBarShowsTheLast) {
    auto fake = std::make_shared<testing::FakeApp>();
    auto window = fake->add_window("main");
    NavigationPolicy policy(fake);
    for (const char* url : {"https://one.example.test/", "mailto:a@example.test", "https://two.example.test/"})
        policy.decide_navigation({parse_or_die(url), RequestFrame::subframe, UserGesture::none});
    // The fake window keeps all three messages, so the last is the one to compare. The first offer
    // is a web page too, so the opened address shows which offer the press acted on.
    ASSERT_EQ(window->messages().size(), 3u);
    EXPECT_EQ(window->messages().back().text, "このページがtwo.example.testを開こうとしています。");
    ASSERT_TRUE(window->press("ブラウザで開く"));
    EXPECT_EQ(fake->opened, std::vector<std::string>{"https://two.example.test/"});
}

TEST(HeldBackOffer, WithoutAWindowNothingIsShownAndNothingBreaks) {
    auto fake = std::make_shared<testing::FakeApp>();
    NavigationPolicy policy(fake);
    // The request is still refused when there is no window to show the offer in.
    EXPECT_FALSE(policy.decide_navigation(
        {parse_or_die("https://example.test/"), RequestFrame::subframe, UserGesture::none}));
    EXPECT_TRUE(fake->opened.empty());
}

}  // namespace
}  // namespace tovaru
