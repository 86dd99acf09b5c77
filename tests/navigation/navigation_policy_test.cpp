#include "navigation/navigation_policy.h"

#include <gtest/gtest.h>

#include <string>

#include "navigation/test_urls.h"
#include "support/fake_shell.h"

namespace tovaru {
namespace {

using testing::expand_home;
using testing::parse_or_die;
using Outcome = NavigationOutcome;

struct PolicyCase {
    const char* name;
    const char* url;
    Outcome outcome;
};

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
    {"mailto", "mailto:help@tovaru.test", Outcome::open_outside},
    {"file", "file:///etc/passwd", Outcome::refuse},
    {"file_in_downloads", "file:///root/Downloads/run.desktop", Outcome::refuse},
    {"javascript", "javascript:alert(1)", Outcome::open_outside},
    // The shell's own names.
    {"asset_start_page", "tovaru://localhost/index.html", Outcome::allow},
    {"command_scheme", "tovaru-ipc://localhost/notices", Outcome::open_outside},
    {"http_localhost", "http://localhost/index.html", Outcome::open_outside},
    {"https_localhost", "https://localhost/index.html", Outcome::open_outside},
    {"other_site", "https://example.test/", Outcome::open_outside},
    {"other_site_http", "http://example.test/app", Outcome::open_outside},
};

class NavigationPolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(NavigationPolicy, ClassifiesByTheFirstMatchingRow) {
    const PolicyCase& c = GetParam();
    EXPECT_EQ(classify_navigation(parse_or_die(expand_home(c.url))), c.outcome) << expand_home(c.url);
}

INSTANTIATE_TEST_SUITE_P(Cases, NavigationPolicy, ::testing::ValuesIn(kPolicyCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PolicyWithWindow : ::testing::Test {
    std::shared_ptr<testing::FakeApp> fake = std::make_shared<testing::FakeApp>();
    std::shared_ptr<testing::FakeWindow> window = fake->add_window("main");
    shell::AppHandlePtr app = fake;
};

TEST_F(PolicyWithWindow, AllowLoadsAndTouchesNothing) {
    EXPECT_TRUE(decide_navigation(app, parse_or_die(expand_home("{home}/app#x"))));
    EXPECT_TRUE(fake->opened.empty());
    EXPECT_TRUE(window->requests().empty());
}

TEST_F(PolicyWithWindow, OpenOutsideHandsTheWholeUrlToTheOpener) {
    EXPECT_FALSE(decide_navigation(app, parse_or_die("https://example.test/a?b=c#d")));
    EXPECT_FALSE(decide_navigation(app, parse_or_die("mailto:help@tovaru.test")));
    std::vector<std::string> expected = {"https://example.test/a?b=c#d", "mailto:help@tovaru.test"};
    EXPECT_EQ(fake->opened, expected);
    EXPECT_TRUE(window->requests().empty());
}

TEST_F(PolicyWithWindow, LocalFilesAreNeverOpened) {
    EXPECT_FALSE(decide_navigation(app, parse_or_die("file:///tmp/x.sh")));
    EXPECT_EQ(decide_new_window(app, parse_or_die("file:///tmp/x.sh")), shell::NewWindowVerdict::cancel);
    EXPECT_TRUE(fake->opened.empty());
    EXPECT_TRUE(window->requests().empty());
}

TEST_F(PolicyWithWindow, LandingPageRedirectsToTheAppFromAnotherThread) {
    EXPECT_FALSE(decide_navigation(app, parse_or_die(expand_home("{home}/en/"))));
    ASSERT_TRUE(window->wait_for_requests(1));
    EXPECT_EQ(window->requests().front(), "navigate " + home_origin_text() + "/app");
    EXPECT_TRUE(fake->opened.empty());
}

TEST_F(PolicyWithWindow, RedirectWithoutAWindowDoesNothing) {
    fake->windows.clear();
    EXPECT_FALSE(decide_navigation(app, parse_or_die(expand_home("{home}/"))));
    EXPECT_TRUE(fake->opened.empty());
}

TEST_F(PolicyWithWindow, SignInStartOpensTheDesktopLoginPage) {
    EXPECT_FALSE(decide_navigation(app, parse_or_die(expand_home("{home}/api/auth/quendo/start"))));
    ASSERT_EQ(fake->opened.size(), 1u);
    EXPECT_TRUE(fake->opened[0].starts_with(home_origin_text() + "/desktop-login?ch=")) << fake->opened[0];
    EXPECT_TRUE(window->requests().empty());
}

struct NewWindowCase {
    const char* name;
    const char* url;
    shell::NewWindowVerdict verdict;
    // What the request set going: "" nothing, "opened", "navigated".
    const char* effect;
};

const NewWindowCase kNewWindowCases[] = {
    {"in_app_page", "{home}/app#/o/x", shell::NewWindowVerdict::load_in_window, ""},
    {"api_file", "{home}/api/files/1", shell::NewWindowVerdict::load_in_window, ""},
    {"blob", "blob:{home}/1", shell::NewWindowVerdict::load_in_window, ""},
    {"other_site", "https://example.test/help", shell::NewWindowVerdict::cancel, "opened"},
    {"home_other_path", "{home}/terms", shell::NewWindowVerdict::cancel, "opened"},
    {"mailto", "mailto:a@b.test", shell::NewWindowVerdict::cancel, "opened"},
    {"landing", "{home}/", shell::NewWindowVerdict::cancel, "navigated"},
    {"sign_in", "{home}/api/auth/quendo/start", shell::NewWindowVerdict::cancel, "opened"},
    // An empty window.open() would blank the app if loaded in place.
    {"about_blank", "about:blank", shell::NewWindowVerdict::cancel, ""},
};

TEST(NewWindow, EveryRequestEndsSomewhereDefined) {
    for (const auto& c : kNewWindowCases) {
        SCOPED_TRACE(c.name);
        auto fake = std::make_shared<testing::FakeApp>();
        auto window = fake->add_window("main");
        EXPECT_EQ(decide_new_window(fake, parse_or_die(expand_home(c.url))), c.verdict);
        std::string effect = c.effect;
        EXPECT_EQ(fake->opened.size(), effect == "opened" ? 1u : 0u);
        if (effect == "navigated") {
            ASSERT_TRUE(window->wait_for_requests(1));
            EXPECT_EQ(window->requests().front(), "navigate " + home_origin_text() + "/app");
        } else {
            EXPECT_TRUE(window->requests().empty());
        }
    }
}

}  // namespace
}  // namespace tovaru
