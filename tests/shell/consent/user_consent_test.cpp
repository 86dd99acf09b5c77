/*
 * Replays scripted sequences of user and page events against a fresh UserConsent and compares its
 * answer at each step that asks something. Small helpers build the steps, kCases strings them into
 * named sequences, and one parameterised test turns each step into the matching call. The consent
 * lives for a whole sequence, so order matters: an earlier press, question or commit decides a
 * later verdict. No step carries a time or waits.
 */
#include "shell/consent/user_consent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovaru::shell {
namespace {

using D = UserConsent::Download;
using O = RequestOrigin;
using V = ConsentVerdict;

// One event of a sequence, and what the consent is expected to answer.
struct Step {
    // The kinds fall into two groups. outside, download, take_load and user_made ask the consent
    // something and compare the answer; the others only tell it what happened. The switch in the
    // test has no default, so a new kind without a case there would be skipped at run time.
    enum class Kind {
        press,         // a real button, touch or key press
        window_key,    // the press was a shortcut the window took
        double_press,  // the second press of a double-click
        outside,       // a hand-off: origin, destination; expects a verdict
        in_window,     // a load in the window: origin, URL
        user_load,     // the window loads a URL for the user
        download,      // a download of URL; expects a download verdict
        allow,         // the user answers the question
        block,
        user_page,     // a page the user made has committed
        take_load,     // a request without a gesture: the window's own load? expects `yes`
        user_made,     // is the main frame's load of URL the user's? expects `yes`
        committed,     // the main frame has committed a page
    };
    // The helpers fill the fields by position, so their order matters: take_load has to spell out
    // V::act and D::proceed just to reach yes.
    Kind kind;
    O origin = O::page;
    std::string target = {};
    // Compared only for outside steps; in the other kinds it is filler.
    V verdict = V::act;
    D download = D::proceed;
    bool yes = false;
};

Step press() { return {Step::Kind::press}; }
Step double_press() { return {Step::Kind::double_press}; }
Step window_key() { return {Step::Kind::window_key}; }
Step outside(O origin, std::string target, V verdict) { return {Step::Kind::outside, origin, target, verdict}; }
Step in_window(O origin, std::string target) { return {Step::Kind::in_window, origin, target}; }
// The replay passes only the target on, so the origin set here has no effect on the result.
Step user_load(std::string target) { return {Step::Kind::user_load, O::user_load, target}; }
Step download(std::string target, D verdict) { return {Step::Kind::download, O::page, target, V::act, verdict}; }
Step allow() { return {Step::Kind::allow}; }
Step block() { return {Step::Kind::block}; }
Step user_page() { return {Step::Kind::user_page}; }
Step take_load(std::string target, bool yes) { return {Step::Kind::take_load, O::page, target, V::act, D::proceed, yes}; }
Step user_made(std::string target, bool yes) { return {Step::Kind::user_made, O::page, target, V::act, D::proceed, yes}; }
Step committed() { return {Step::Kind::committed}; }

// The name becomes the suffix of the generated test, so it must be unique in kCases and hold only
// letters, digits and underscores.
struct Case {
    const char* name;
    std::vector<Step> steps;
};

// `n` copies of a step, for the bursts pages make.
std::vector<Step> times(int n, const Step& step) { return std::vector<Step>(n, step); }

// Flattens the parts in the order written. In one_click_one_timed_window_open_of_five, one press,
// one hand-off and four copies become six steps.
std::vector<Step> join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Each sequence starts with no input seen and has to set up what it needs. In
// one_click_less_download_then_asked_once, the first download proceeds without a click, the second
// is held and raises the question, and the next two are held without asking again.
const Case kCases[] = {
    {"a_page_alone_takes_nothing_outside",
     {outside(O::page, "https://a.test/", V::offer), outside(O::page_with_gesture, "https://a.test/", V::offer)}},
    {"one_click_one_timed_window_open_of_five",
     join({{press()},
           {outside(O::page_with_gesture, "https://a.test/1", V::act)},
           times(4, outside(O::page_with_gesture, "https://a.test/2", V::offer))})},
    {"every_real_link_click_acts_however_close",
     {press(), outside(O::link_click, "https://a.test/", V::act), press(),
      outside(O::link_click, "https://a.test/", V::act), press(), outside(O::link_click, "https://a.test/", V::act),
      press(), outside(O::link_click, "https://a.test/", V::act)}},
    {"a_double_click_on_a_link_is_one_action",
     {press(), outside(O::link_click, "https://a.test/", V::act), press(), double_press(),
      outside(O::link_click, "https://a.test/", V::drop), press(), outside(O::link_click, "https://a.test/", V::act)}},
    {"a_link_click_spends_the_input_the_page_would_use",
     {press(), outside(O::link_click, "https://a.test/", V::act),
      outside(O::page_with_gesture, "https://b.test/", V::offer)}},
    {"the_users_click_right_after_a_page_burst_acts",
     join({times(20, outside(O::page, "https://burst.test/", V::offer)),
           {press(), outside(O::page, "https://burst.test/", V::offer),
            outside(O::link_click, "https://wanted.test/", V::act)}})},
    {"the_gesture_flag_without_an_input_is_not_enough",
     {press(), outside(O::page_with_gesture, "https://a.test/", V::act),
      outside(O::page_with_gesture, "https://a.test/", V::offer)}},
    {"a_key_the_window_took_backs_nothing_of_the_page",
     {press(), window_key(), outside(O::page_with_gesture, "https://swapped.test/", V::offer)}},
    {"the_windows_own_loads_act",
     {outside(O::user_load, "https://a.test/", V::act), outside(O::user_load, "https://a.test/", V::act)}},
    {"a_server_redirect_goes_once_per_page_the_user_made",
     {outside(O::server_redirect, "https://sso.test/", V::act), outside(O::server_redirect, "https://sso.test/", V::offer),
      user_page(), outside(O::server_redirect, "https://sso.test/", V::act)}},
    {"one_click_less_download_then_asked_once",
     {download("/f/1", D::proceed), download("/f/2", D::hold_and_ask), download("/f/3", D::hold),
      download("/f/4", D::hold)}},
    {"clicked_downloads_are_never_asked_nor_blocked",
     {download("/f/1", D::proceed), download("/f/2", D::hold_and_ask), press(), in_window(O::link_click, "/f/a"),
      press(), in_window(O::link_click, "/f/b"), download("/f/b", D::proceed), download("/f/a", D::proceed), block(),
      press(), in_window(O::link_click, "/f/c"), download("/f/c", D::proceed), download("/f/3", D::refuse)}},
    {"a_clicked_new_window_attachment_downloads_as_clicked",
     {download("/f/1", D::proceed), press(), in_window(O::link_click, "/f/x"), user_load("/f/x"),
      in_window(O::user_load, "/f/x"), download("/f/x", D::proceed), download("/f/x", D::hold_and_ask)}},
    {"a_clicked_download_survives_many_frames",
     join({{download("/f/0", D::proceed), press(), in_window(O::link_click, "/f/slow")},
           times(100, in_window(O::page_with_gesture, "/frame")),
           {download("/f/slow", D::proceed)}})},
    {"one_click_lets_one_timed_download_past_the_free_one",
     join({{download("/f/0", D::proceed), press()},
           {in_window(O::page_with_gesture, "/f/1"), download("/f/1", D::proceed)},
           {in_window(O::page_with_gesture, "/f/2"), download("/f/2", D::hold_and_ask)},
           {in_window(O::page_with_gesture, "/f/3"), download("/f/3", D::hold)}})},
    {"reloads_and_script_navigations_renew_nothing",
     {download("/f/1", D::proceed), in_window(O::page, "/app"), download("/f/2", D::hold_and_ask),
      in_window(O::page_with_gesture, "/app"), download("/f/3", D::hold)}},
    {"a_typed_reload_is_the_users_the_pages_own_reload_of_it_is_not",
     {user_load("/app"), take_load("/app", true), in_window(O::user_load, "/app"), user_made("/app", true),
      committed(), take_load("/app", false), in_window(O::page, "/app"), user_made("/app", false)}},
    {"a_clicked_link_is_a_page_the_user_made",
     {press(), in_window(O::link_click, "/app#x"), user_made("/app#x", true), user_made("/other", false)}},
    // The engine shows the URL of the page on show for a load that turns
    // into a download: neither the typed reload that made the page nor the
    // redirect it came by makes the page's own downloads a page of the user's.
    {"a_download_on_a_page_the_user_reloaded_is_the_pages",
     {user_load("/app"), take_load("/app", true), in_window(O::user_load, "/app"), user_made("/app", true),
      committed(), in_window(O::page, "/f/1"), user_made("/app", false), in_window(O::page, "/f/2"),
      user_made("/app", false)}},
    {"a_download_on_the_page_a_click_was_redirected_to_is_the_pages",
     {press(), in_window(O::link_click, "/a"), user_made("/a", true), in_window(O::user_load, "/b"),
      user_made("/b", true), committed(), in_window(O::page, "/f/1"), user_made("/b", false)}},
    {"a_page_the_user_made_starts_afresh",
     {download("/f/1", D::proceed), download("/f/2", D::hold_and_ask), block(), download("/f/3", D::refuse),
      user_page(), download("/f/4", D::proceed), download("/f/5", D::hold_and_ask), allow(),
      download("/f/6", D::proceed)}},
};

class UserConsentCase : public ::testing::TestWithParam<Case> {};

// The checks are EXPECTs, so a mismatch does not stop the replay. Later steps can then fail only
// because an earlier one did, so start from the first failing step.
TEST_P(UserConsentCase, AnswersFromWhatTheUserDid) {
    UserConsent consent;
    int index = 0;
    for (const Step& step : GetParam().steps) {
        // Steps count from zero after flattening, and the copies made by times count one by one.
        SCOPED_TRACE("step " + std::to_string(index++) + " " + step.target);
        switch (step.kind) {
            case Step::Kind::press:
                consent.input_seen(UserInput::press);
                break;
            case Step::Kind::window_key:
                // Withdraws what the press before it would have backed: press, window_key and then
                // a page_with_gesture hand-off gives offer, where the press alone gives act.
                consent.input_used_by_window();
                break;
            case Step::Kind::double_press:
                // The marker follows an ordinary press of its own. A double-click on a link is
                // therefore press, act, press, double_press, drop, and the next plain press lets a
                // link click act again.
                consent.input_seen(UserInput::double_click_press);
                break;
            case Step::Kind::outside:
                // Asking also changes state: after one press, the first page_with_gesture hand-off
                // gets act and uses the input up, so the same question again gets offer.
                EXPECT_EQ(consent.outside_action(step.origin, step.target), step.verdict);
                break;
            case Step::Kind::in_window:
                // A link click noted here lets a later download of the same URL count as the
                // user's. /f/a and /f/b are clicked in that order and downloaded in reverse, and
                // both proceed.
                consent.loads_in_window(step.origin, step.target);
                break;
            case Step::Kind::user_load:
                // Comes before the in_window step of the same load. When a clicked /f/x is loaded
                // again this way, its first download proceeds and its second is asked about, so
                // the click still covers one download.
                consent.user_load(step.target);
                break;
            case Step::Kind::download:
                // A press can add one download to the free one: /f/0 is free, /f/1 uses the press,
                // /f/2 raises the question and /f/3 is held.
                EXPECT_EQ(consent.download_requested(step.target), step.download);
                break;
            case Step::Kind::allow:
                consent.answer_downloads(true);
                break;
            case Step::Kind::block:
                // A refusal covers only downloads without a click: after it, the clicked /f/c
                // still proceeds while /f/3 is refused.
                consent.answer_downloads(false);
                break;
            case Step::Kind::user_page:
                // Renews the allowances of the page and forgets a refusal: /f/3 is refused before
                // this call, then /f/4 proceeds as the free download and /f/5 is asked about.
                consent.user_navigation_committed();
                break;
            case Step::Kind::take_load:
                EXPECT_EQ(consent.take_user_load(step.target), step.yes);
                break;
            case Step::Kind::user_made:
                // The answer depends on the latest load as well as the URL: /b is the user's when
                // a clicked /a is redirected to it, but no longer once it has committed and the
                // page has started loading /f/1.
                EXPECT_EQ(consent.made_by_user(step.target), step.yes);
                break;
            case Step::Kind::committed:
                // Unlike user_navigation_committed, this does not say that the user made the page.
                // In the reload sequence, a request for /app answers yes before it and no after
                // it.
                consent.main_load_committed();
                break;
        }
    }
}

// The generator puts the case name in place of a number, so a sequence can be picked with a test
// filter.
INSTANTIATE_TEST_SUITE_P(Sequences, UserConsentCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovaru::shell
