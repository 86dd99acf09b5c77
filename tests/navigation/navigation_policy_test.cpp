/*
 * Tests what happens to a URL that a window is asked to load or to open in a new window, from a
 * bare classification up to its side effects. A table checks the outcome for the URL alone; the
 * later tests put whole requests, with frame and gesture, through a NavigationPolicy wired to a
 * fake shell, and check what was opened, logged, shown or requested. The fixture shares its clock,
 * log and window with the policy, so a test moves time by hand. Redirects are posted, so
 * run_posted_tasks has to come before a check for them.
 */
#include "navigation/navigation_policy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/fake_shell.h"
#include "support/test_urls.h"

namespace tovaru {
namespace {

using testing::expand_home;
using testing::parse_or_die;
using Outcome = NavigationOutcome;

// The name becomes part of the gtest test name, so it has to be unique in the table and made of
// letters, digits and underscores.
struct PolicyCase {
    const char* name;
    // A template: expand_home fills in {home} and {host} when the test runs, so no row spells out
    // the home origin.
    const char* url;
    Outcome outcome;
};

// Many rows are near misses of a neighbour, and together they mark where a rule ends: {home}/app
// loads in the window, while /App, /app/ and /app/x all go outside. When a rule changes, change
// both sides of its edge.
const PolicyCase kPolicyCases[] = {
    // In-app pages, whatever their query and fragment.
    {"app", "{home}/app", Outcome::allow},
    {"app_query_fragment", "{home}/app?x=1#/o/abc/notices", Outcome::allow},
    {"app_html", "{home}/app.html", Outcome::allow},
    {"desktop_finish", "{home}/desktop-finish#c=abc&v=def", Outcome::allow},
    {"desktop_finish_html", "{home}/desktop-finish.html", Outcome::allow},
    {"mock", "{home}/mock", Outcome::allow},
    {"mock_html", "{home}/mock.html", Outcome::allow},
    {"app_case_sensitive", "{home}/App", Outcome::open_outside},
    {"app_trailing_slash", "{home}/app/", Outcome::open_outside},
    {"app_subpath", "{home}/app/x", Outcome::open_outside},
    {"other_path", "{home}/pricing", Outcome::open_outside},
    // The API prefix.
    {"api_without_slash", "{home}/api", Outcome::open_outside},
    {"api_slash", "{home}/api/", Outcome::allow},
    {"api_anything", "{home}/api/o/1/notices", Outcome::allow},
    {"api_uppercase", "{home}/API/x", Outcome::open_outside},
    // Sign-in start: exactly that path, decided before the API prefix.
    {"sign_in", "{home}/api/auth/quendo/start", Outcome::start_sign_in},
    {"sign_in_query", "{home}/api/auth/quendo/start?provider=microsoft#x", Outcome::start_sign_in},
    {"sign_in_trailing_slash", "{home}/api/auth/quendo/start/", Outcome::allow},
    // Paths as written: an escape is not the character it stands for.
    {"escaped_app", "{home}/%61pp", Outcome::open_outside},
    {"escaped_slash_app", "{home}/%2Fapp", Outcome::open_outside},
    {"escaped_sign_in", "{home}/api/auth/quendo/star%74", Outcome::allow},
    {"escaped_landing", "{home}/%65n", Outcome::open_outside},
    // Landing pages.
    {"no_path", "{home}", Outcome::redirect_to_app},
    {"root", "{home}/", Outcome::redirect_to_app},
    {"root_query", "{home}/?utm=x#top", Outcome::redirect_to_app},
    {"en", "{home}/en", Outcome::redirect_to_app},
    {"en_slash", "{home}/en/", Outcome::redirect_to_app},
    {"index_html", "{home}/index.html", Outcome::redirect_to_app},
    {"en_index_html", "{home}/en/index.html", Outcome::open_outside},
    // What counts as the home origin.
    {"explicit_default_port", "https://{host}:443/app", Outcome::allow},
    {"other_port", "https://{host}:8443/app", Outcome::open_outside},
    {"http_home_host", "http://{host}/app", Outcome::open_outside},
    {"upper_case_host", "HTTPS://{host}/app", Outcome::allow},
    {"subdomain", "https://www.{host}/app", Outcome::open_outside},
    {"userinfo_other_host", "https://{host}@evil.test/app", Outcome::open_outside},
    // Figma.
    {"figma_embed_host", "https://embed.figma.com/design/x", Outcome::allow},
    {"figma_embed", "https://www.figma.com/embed?x=1", Outcome::allow},
    {"figma_embedded", "https://www.figma.com/embedded/x", Outcome::allow},
    {"figma_other", "https://www.figma.com/file/x", Outcome::open_outside},
    {"figma_root", "https://figma.com/embed", Outcome::open_outside},
    {"figma_http", "http://www.figma.com/embed", Outcome::open_outside},
    // Schemes without a network origin.
    {"about_blank", "about:blank", Outcome::allow},
    {"about_srcdoc", "about:srcdoc", Outcome::allow},
    {"data", "data:text/html,<p>x</p>", Outcome::allow},
    {"blob", "blob:{home}/0b1c", Outcome::allow},
    {"blob_foreign", "blob:https://evil.test/0b1c", Outcome::allow},
    // Only web, mail and phone addresses are handed to the desktop.
    {"mailto", "mailto:help@tovaru.test", Outcome::open_outside},
    {"tel", "tel:+81-3-0000-0000", Outcome::open_outside},
    {"file", "file:///etc/passwd", Outcome::refuse},
    {"file_in_downloads", "file:///root/Downloads/run.desktop", Outcome::refuse},
    {"javascript", "javascript:alert(1)", Outcome::refuse},
    {"vbscript", "vbscript:msgbox(1)", Outcome::refuse},
    {"ghelp", "ghelp:gnome-terminal", Outcome::refuse},
    {"smb", "smb://server.test/share/run.sh", Outcome::refuse},
    {"sftp", "sftp://user@server.test/home", Outcome::refuse},
    {"unknown_app_scheme", "steam://run/123", Outcome::refuse},
    {"upper_case_scheme", "GHELP:x", Outcome::refuse},
    // The shell's own names.
    {"asset_start_page", "tovaru://localhost/index.html", Outcome::allow},
    {"command_scheme", "tovaru-ipc://localhost/notices", Outcome::refuse},
    {"http_localhost", "http://localhost/index.html", Outcome::open_outside},
    {"https_localhost", "https://localhost/index.html", Outcome::open_outside},
    {"other_site", "https://example.test/", Outcome::open_outside},
    {"other_site_http", "http://example.test/app", Outcome::open_outside},
};

class PolicyRows : public ::testing::TestWithParam<PolicyCase> {};

// Only the URL goes in here: no window, frame or click takes part, so this pins the order of the
// rules. {home}/api/auth/quendo/start is also under /api/ and must come out as start_sign_in,
// while the same path with a slash added falls through to the API rule and loads.
TEST_P(PolicyRows, ClassifiesByTheFirstMatchingRow) {
    const PolicyCase& c = GetParam();
    EXPECT_EQ(classify_navigation(parse_or_die(expand_home(c.url))), c.outcome) << expand_home(c.url);
}

INSTANTIATE_TEST_SUITE_P(Cases, PolicyRows, ::testing::ValuesIn(kPolicyCases),
                         [](const auto& info) { return std::string(info.param.name); });

using shell::NavigationRequest;
using shell::NewWindowVerdict;
using shell::RequestFrame;
using shell::UserGesture;

NavigationRequest top_level(std::string_view url, UserGesture gesture = UserGesture::none) {
    return {parse_or_die(expand_home(url)), RequestFrame::top_level, gesture};
}

// The same request from a subframe, where the gesture matters: without a click or the shell's
// consent it may load in the window but not reach the desktop.
NavigationRequest from_frame(std::string_view url, UserGesture gesture = UserGesture::none) {
    return {parse_or_die(expand_home(url)), RequestFrame::subframe, gesture};
}

// A clock the test moves by hand.
struct ManualClock {
    // Shared, not held by value, so that a reader handed out earlier sees every later advance, and
    // a copy of the clock still tells the same time.
    std::shared_ptr<RedirectLoopGuard::Clock::time_point> now =
        std::make_shared<RedirectLoopGuard::Clock::time_point>();
    // The callable owns a share of the time point rather than pointing at this object, so it stays
    // valid if it outlives the clock.
    RedirectLoopGuard::Now reader() const {
        return [now = now] { return *now; };
    }
    void advance(std::chrono::milliseconds by) { *now += by; }
};

// Members are built in the order they are declared, and the policy takes the fake, the clock and
// the log, so it has to stay last.
struct PolicyWithWindow : ::testing::Test {
    std::shared_ptr<testing::FakeApp> fake = std::make_shared<testing::FakeApp>();
    std::shared_ptr<testing::FakeWindow> window = fake->add_window("main");
    ManualClock clock;
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    NavigationPolicy policy{fake, clock.reader(),
                            [log = log](std::string_view line) { log->emplace_back(line); }};
};

TEST_F(PolicyWithWindow, AllowLoadsAndTouchesNothing) {
    // True tells the engine to go on with the load itself, which is why the policy must not ask
    // the window for a navigation as well.
    EXPECT_TRUE(policy.decide_navigation(top_level("{home}/app#x")));
    EXPECT_TRUE(fake->opened.empty());
    EXPECT_TRUE(window->requests().empty());
}

TEST_F(PolicyWithWindow, OpenOutsideHandsTheUrlOnExactlyAsTheEngineWroteIt) {
    // Each escape here is one that normalising could alter: %61 would become a, %7e would become ~
    // and %2F a slash. Comparing the strings whole catches a URL that was rebuilt on the way.
    EXPECT_FALSE(policy.decide_navigation(top_level("https://example.test/%61?b=%7e&c=%2F#d")));
    EXPECT_FALSE(policy.decide_navigation(top_level("mailto:help@tovaru.test")));
    std::vector<std::string> expected = {"https://example.test/%61?b=%7e&c=%2F#d", "mailto:help@tovaru.test"};
    EXPECT_EQ(fake->opened, expected);
    EXPECT_TRUE(window->requests().empty());
}

struct SourceCase {
    const char* name;
    const char* url;
    RequestFrame frame;
    UserGesture gesture;
    // The expected return value, true only where the page loads in the window. False does not tell
    // whether the desktop got the URL; the next field does.
    bool loads;
    // What reached the desktop: nothing, or a URL beginning with this.
    const char* opened;
};

// Where a request comes from decides only whether it may leave the window.
const SourceCase kSourceCases[] = {
    {"page_outside_no_click", "https://example.test/x", RequestFrame::top_level, UserGesture::none, false,
     "https://example.test/x"},
    {"page_mailto_no_click", "mailto:a@b.test", RequestFrame::top_level, UserGesture::none, false,
     "mailto:a@b.test"},
    {"frame_outside_no_click", "https://example.test/x", RequestFrame::subframe, UserGesture::none, false,
     ""},
    {"frame_outside_click", "https://example.test/x", RequestFrame::subframe, UserGesture::present, false,
     "https://example.test/x"},
    {"frame_mailto_no_click", "mailto:a@b.test", RequestFrame::subframe, UserGesture::none, false, ""},
    {"frame_tel_click", "tel:+1-555-0100", RequestFrame::subframe, UserGesture::present, false,
     "tel:+1-555-0100"},
    {"frame_sign_in_no_click", "{home}/api/auth/quendo/start", RequestFrame::subframe, UserGesture::none,
     false, ""},
    {"frame_sign_in_click", "{home}/api/auth/quendo/start", RequestFrame::subframe, UserGesture::present,
     false, "{home}/desktop-login?ch="},
    {"page_ghelp_click", "ghelp:x", RequestFrame::top_level, UserGesture::present, false, ""},
    {"frame_smb_click", "smb://server.test/s", RequestFrame::subframe, UserGesture::present, false, ""},
    {"page_javascript_click", "javascript:void(0)", RequestFrame::top_level, UserGesture::present, false, ""},
    {"frame_figma_no_click", "https://embed.figma.com/x", RequestFrame::subframe, UserGesture::none, true,
     ""},
    {"frame_in_app_no_click", "{home}/api/x", RequestFrame::subframe, UserGesture::none, true, ""},
};

// The context menu's "Open in Browser": the web links a click would open there.
TEST(OpensInBrowser, ExactlyTheWebLinksThePolicySendsOut) {
    struct Case {
        const char* url;
        bool expected;
    };
    // Being sent outside is not enough: mailto leaves the window too but is no web link. Sign-in
    // start gives false although it ends in a browser, since what opens there is the login page
    // and not this link. {home}/pricing gives true because only some paths of the home origin stay
    // inside.
    const Case cases[] = {
        {"https://example.test/", true},
        {"http://example.test/app", true},
        {"{home}/pricing", true},
        {"{home}/app", false},
        {"{home}/", false},
        {"{home}/api/auth/quendo/start", false},
        {"https://embed.figma.com/design/x", false},
        {"mailto:someone@example.test", false},
        {"tovaru://app/index.html", false},
        {"file:///etc/passwd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(opens_in_browser(parse_or_die(expand_home(c.url))), c.expected) << c.url;
}

TEST(NavigationSource, OnlyHttpMailAndPhoneLeaveAndFramesOnlyOnAClick) {
    for (const auto& c : kSourceCases) {
        SCOPED_TRACE(c.name);
        auto fake = std::make_shared<testing::FakeApp>();
        fake->add_window("main");
        // A new policy for each row, so no redirect count or refused scheme carries over to the
        // next. No row depends on time, so the real clock will do, and the log is thrown away.
        NavigationPolicy policy(fake, RedirectLoopGuard::Clock::now, [](std::string_view) {});
        EXPECT_EQ(policy.decide_navigation({parse_or_die(expand_home(c.url)), c.frame, c.gesture}), c.loads);
        // The sign-in row expects a {home} address, so the expectation is expanded as well. It is
        // only a prefix there because the challenge that follows differs with each start.
        std::string opened = expand_home(c.opened);
        // Every string starts with an empty prefix, so "nothing opened" has to be checked on its
        // own. gtest evaluates the streamed message only on failure, so front() is not reached
        // while the list is empty.
        if (opened.empty()) {
            EXPECT_TRUE(fake->opened.empty()) << fake->opened.front();
        } else {
            ASSERT_EQ(fake->opened.size(), 1u);
            EXPECT_TRUE(fake->opened[0].starts_with(opened)) << fake->opened[0];
        }
    }
}

// Four refusals leave three lines: the second ghelp request adds none, and a new-window request
// shares the record with plain navigations.
TEST_F(PolicyWithWindow, RefusedSchemesAreLoggedOnceEachAndByTheSchemeOnly) {
    EXPECT_FALSE(policy.decide_navigation(top_level("ghelp:secret-topic", UserGesture::present)));
    EXPECT_FALSE(policy.decide_navigation(top_level("ghelp:other-topic")));
    EXPECT_FALSE(policy.decide_navigation(from_frame("smb://server.test/share")));
    EXPECT_EQ(policy.decide_new_window(top_level("steam://run/1", UserGesture::present)),
              NewWindowVerdict::cancel);
    ASSERT_EQ(log->size(), 3u);
    EXPECT_NE((*log)[0].find("\"ghelp:\""), std::string::npos) << (*log)[0];
    EXPECT_NE((*log)[1].find("\"smb:\""), std::string::npos) << (*log)[1];
    EXPECT_NE((*log)[2].find("\"steam:\""), std::string::npos) << (*log)[2];
    // Both ghelp URLs have the word topic after the scheme, so a line that quoted more than the
    // scheme would be caught.
    for (const auto& line : *log) EXPECT_EQ(line.find("topic"), std::string::npos) << line;
    EXPECT_TRUE(fake->opened.empty());
}

// The 500 rounds only prove something while kMostSchemes is below 500; raise the loop along with
// the cap.
TEST_F(PolicyWithWindow, APageInventingSchemesNeitherFloodsTheLogNorGrowsItsMemory) {
    // Every request a new scheme, some of them longer than any real one.
    for (int i = 0; i < 500; ++i) {
        // Even rounds give short names such as made-up0; odd ones add 100 letters, so made-up1
        // grows to 108 characters.
        std::string scheme = "made-up" + std::to_string(i) + (i % 2 ? std::string(100, 'x') : "");
        EXPECT_FALSE(policy.decide_navigation(top_level(scheme + ":x")));
    }
    const std::size_t most = RefusedSchemeLog::kMostSchemes;
    ASSERT_EQ(log->size(), most + 1);
    EXPECT_EQ(log->back(), "further refused schemes are not logged");
    for (const auto& line : *log) EXPECT_LT(line.size(), 120u) << line;
    // Schemes already logged stay quiet, and so does everything after the cap.
    EXPECT_FALSE(policy.decide_navigation(top_level("made-up0:x")));
    // The cap limits the logging and not the refusal: a scheme that was never recorded still gets
    // false.
    EXPECT_FALSE(policy.decide_navigation(top_level("ghelp:x")));
    EXPECT_EQ(log->size(), most + 1);
}

TEST_F(PolicyWithWindow, LocalFilesAreNeverOpened) {
    EXPECT_FALSE(policy.decide_navigation(top_level("file:///tmp/x.sh", UserGesture::present)));
    EXPECT_EQ(policy.decide_new_window(top_level("file:///tmp/x.sh", UserGesture::present)),
              NewWindowVerdict::cancel);
    EXPECT_TRUE(fake->opened.empty());
    EXPECT_TRUE(window->requests().empty());
}

// The decision and the navigation are two steps: the callback returns false and posts a task, and
// the window is asked to navigate only when that task runs.
TEST_F(PolicyWithWindow, LandingPageRedirectsToTheAppOnceTheCallbackIsOver) {
    EXPECT_FALSE(policy.decide_navigation(top_level("{home}/en/")));
    EXPECT_TRUE(window->requests().empty()) << "never from inside the navigation callback";
    EXPECT_EQ(fake->run_posted_tasks(), 1u);
    ASSERT_TRUE(window->wait_for_requests(1));
    EXPECT_EQ(window->requests().front(), "navigate " + home_origin_text() + "/app");
    EXPECT_TRUE(fake->opened.empty());
}

TEST_F(PolicyWithWindow, ALandingRedirectThatKeepsComingBackIsCutShort) {
    // "/app" answered with a redirect to "/" comes back here at once, round
    // after round.
    std::size_t admitted = RedirectLoopGuard::kMostRedirects;
    // Three rounds more than the guard admits. The manual clock moves 20 ms a round, so all of
    // them have to fit within kWindow for the count to hold.
    for (std::size_t i = 0; i < admitted + 3; ++i) {
        EXPECT_FALSE(policy.decide_navigation(top_level("{home}/")));
        clock.advance(std::chrono::milliseconds(20));
    }
    // Every decision was made before any posted task ran, so the guard must count when it decides
    // and not when the window navigates.
    fake->run_posted_tasks();
    ASSERT_TRUE(window->wait_for_requests(admitted));
    // Real time, not the manual clock: the wait above ends as soon as enough requests are in, and
    // this pause gives a surplus one the chance to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(window->requests().size(), admitted) << "the window stays where it is";
    EXPECT_EQ(log->size(), 1u) << "one line for the loop, not one per round";

    // A visit long after is a visit, not the loop.
    clock.advance(RedirectLoopGuard::kWindow);
    // The last admitted redirect came four rounds before the loop ended, so it is now kWindow plus
    // 80 ms old and no longer counts.
    EXPECT_FALSE(policy.decide_navigation(top_level("{home}/")));
    fake->run_posted_tasks();
    EXPECT_TRUE(window->wait_for_requests(admitted + 1));
}

TEST_F(PolicyWithWindow, ACutLoopIsReportedOnceWithWaysOut) {
    std::size_t admitted = RedirectLoopGuard::kMostRedirects;
    // The clock stands still here, so the whole burst falls on one instant; the last three rounds
    // are refused and share one message.
    for (std::size_t i = 0; i < admitted + 3; ++i) policy.decide_navigation(top_level("{home}/"));
    fake->run_posted_tasks();
    ASSERT_TRUE(window->wait_for_requests(admitted));
    ASSERT_EQ(window->messages().size(), 1u) << "once for the burst, however often it knocks";
    const auto said = window->messages().back();
    EXPECT_EQ(said.kind, shell::MessageKind::warning);
    EXPECT_EQ(said.text, message_texts(Language::japanese).redirect_loop);
    ASSERT_EQ(said.actions.size(), 2u);
    EXPECT_EQ(said.actions[0].label, "再試行");
    EXPECT_EQ(said.actions[1].label, "ブラウザで開く");

    ASSERT_TRUE(window->press("ブラウザで開く"));
    EXPECT_EQ(fake->opened, std::vector<std::string>{home_origin_text() + "/"});

    // Trying again goes to "/app"; the service still loops, and the loop it
    // runs into at once is reported again rather than silently held.
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(window->press("再試行"));
    fake->run_posted_tasks();
    ASSERT_TRUE(window->wait_for_requests(admitted + 1));
    EXPECT_EQ(window->requests().back(), "navigate " + home_origin_text() + "/app");
    // One landing is enough this time: right after a retry the loop gets no new allowance, and the
    // held redirect brings a second message.
    policy.decide_navigation(top_level("{home}/"));
    EXPECT_EQ(window->messages().size(), 2u);
}

TEST_F(PolicyWithWindow, RedirectWithoutAWindowDoesNothing) {
    // Cleared after the policy was built, so the policy has to look for its window when it handles
    // the request and cope with finding none.
    fake->windows.clear();
    EXPECT_FALSE(policy.decide_navigation(top_level("{home}/")));
    EXPECT_TRUE(fake->opened.empty());
}

TEST_F(PolicyWithWindow, SignInStartOpensTheDesktopLoginPage) {
    EXPECT_FALSE(policy.decide_navigation(top_level("{home}/api/auth/quendo/start")));
    ASSERT_EQ(fake->opened.size(), 1u);
    EXPECT_TRUE(fake->opened[0].starts_with(home_origin_text() + "/desktop-login?ch=")) << fake->opened[0];
    EXPECT_TRUE(window->requests().empty());
}

// The policy acts outside only on the consent the shell gives, asked once
// per request and only for requests that would leave: what is offered waits
// in the bar, what is dropped leaves no trace.
TEST_F(PolicyWithWindow, LeavesTheWindowOnlyOnTheShellsConsent) {
    int asked = 0;
    // The request comes from a frame without a click, which on its own would not leave the window.
    // Whatever does leave is therefore down to the verdict given here.
    auto with = [&asked](std::string_view url, shell::ConsentVerdict verdict) {
        NavigationRequest request = from_frame(url);
        request.consent = [&asked, verdict] {
            ++asked;
            return verdict;
        };
        return request;
    };
    EXPECT_TRUE(policy.decide_navigation(with("{home}/api/x", shell::ConsentVerdict::offer)));
    EXPECT_EQ(asked, 0) << "a load in the window spends nothing";

    EXPECT_FALSE(policy.decide_navigation(with("{home}/api/auth/quendo/start", shell::ConsentVerdict::act)));
    ASSERT_EQ(fake->opened.size(), 1u);
    EXPECT_TRUE(fake->opened[0].starts_with(home_origin_text() + "/desktop-login?ch=")) << fake->opened[0];

    EXPECT_EQ(policy.decide_new_window(with("https://example.test/a", shell::ConsentVerdict::offer)),
              NewWindowVerdict::cancel);
    EXPECT_FALSE(policy.decide_navigation(with("mailto:a@b.test", shell::ConsentVerdict::offer)));
    EXPECT_FALSE(policy.decide_navigation(with("https://example.test/b", shell::ConsentVerdict::drop)));
    // Sign-in, the new window, mailto and the dropped link asked once each; the API load asked
    // nothing, hence 4 for five requests.
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(fake->opened.size(), 1u);
    ASSERT_EQ(window->messages().size(), 2u) << "the offered two wait in the bar; the dropped one does not";
    EXPECT_NE(window->messages().back().text.find(message_texts(Language::japanese).mail), std::string::npos);
    ASSERT_TRUE(window->press(message_texts(Language::japanese).open));
    EXPECT_EQ(fake->opened.back(), "mailto:a@b.test");
}

struct NewWindowCase {
    const char* name;
    const char* url;
    UserGesture gesture;
    // What the engine is told. The effect is listed apart, since cancel goes with all three kinds:
    // nothing, opened and navigated.
    NewWindowVerdict verdict;
    // What the request set going: "" nothing, "opened", "navigated".
    const char* effect;
};

// Some URLs fare differently from a plain navigation: data: and blob: load there but are cancelled
// here, and an embed page that may load in the window goes to the browser when it asks for a
// window of its own.
const NewWindowCase kNewWindowCases[] = {
    {"in_app_page", "{home}/app#/o/x", UserGesture::present, NewWindowVerdict::load_in_window, ""},
    {"api_file", "{home}/api/files/1", UserGesture::present, NewWindowVerdict::load_in_window, ""},
    {"start_page", "tovaru://localhost/index.html", UserGesture::present, NewWindowVerdict::load_in_window,
     ""},
    // Content of the requester's making never replaces the service's page.
    {"data", "data:text/html,<h1>x</h1>", UserGesture::present, NewWindowVerdict::cancel, ""},
    {"blob", "blob:{home}/1", UserGesture::present, NewWindowVerdict::cancel, ""},
    {"about_blank", "about:blank", UserGesture::present, NewWindowVerdict::cancel, ""},
    {"about_srcdoc", "about:srcdoc", UserGesture::present, NewWindowVerdict::cancel, ""},
    {"figma_embed", "https://embed.figma.com/design/x", UserGesture::present, NewWindowVerdict::cancel,
     "opened"},
    {"figma_web_embed", "https://www.figma.com/embed?x", UserGesture::present, NewWindowVerdict::cancel,
     "opened"},
    {"other_site", "https://example.test/help", UserGesture::present, NewWindowVerdict::cancel, "opened"},
    {"other_site_no_click", "https://example.test/help", UserGesture::none, NewWindowVerdict::cancel, ""},
    {"home_other_path", "{home}/terms", UserGesture::present, NewWindowVerdict::cancel, "opened"},
    {"mailto", "mailto:a@b.test", UserGesture::present, NewWindowVerdict::cancel, "opened"},
    {"ghelp", "ghelp:x", UserGesture::present, NewWindowVerdict::cancel, ""},
    {"landing", "{home}/", UserGesture::present, NewWindowVerdict::cancel, "navigated"},
    {"sign_in", "{home}/api/auth/quendo/start", UserGesture::present, NewWindowVerdict::cancel, "opened"},
};

TEST(NewWindow, EveryRequestEndsSomewhereDefined) {
    for (const auto& c : kNewWindowCases) {
        SCOPED_TRACE(c.name);
        auto fake = std::make_shared<testing::FakeApp>();
        auto window = fake->add_window("main");
        NavigationPolicy policy(fake, RedirectLoopGuard::Clock::now, [](std::string_view) {});
        // Requests come from a frame, so the gesture counts: the same help page opens with a click
        // and does nothing without one.
        EXPECT_EQ(policy.decide_new_window(from_frame(c.url, c.gesture)), c.verdict);
        std::string effect = c.effect;
        EXPECT_EQ(fake->opened.size(), effect == "opened" ? 1u : 0u);
        if (effect == "navigated") {
            fake->run_posted_tasks();
            ASSERT_TRUE(window->wait_for_requests(1));
            EXPECT_EQ(window->requests().front(), "navigate " + home_origin_text() + "/app");
        } else {
            // Rows with load_in_window pass here as well: the verdict alone brings the page into
            // the window, and the policy sends no navigation of its own.
            EXPECT_TRUE(window->requests().empty());
        }
    }
}

}  // namespace
}  // namespace tovaru
