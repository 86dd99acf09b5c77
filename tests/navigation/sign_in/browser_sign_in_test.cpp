/*
 * Tests how a sign-in is handed to the browser and comes back: the provider hint is read from the
 * start URL, a login page URL is built with a challenge and a port, and a receiver on that
 * loopback port takes the code and sends the window to the finish page. The shell is fake but the
 * sockets are real, so the helpers read the port out of an opened or copied link and play the
 * browser's part. Live attempts belong to the whole process, so tests that count them end the
 * earlier ones first.
 */
#include "navigation/sign_in/browser_sign_in.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "navigation/sign_in/pending_sign_ins.h"
#include "navigation/sign_in/pkce.h"
#include "support/fake_shell.h"
#include "support/test_urls.h"

namespace tovaru {
namespace {

using testing::expand_home;
using testing::parse_or_die;

// The text is appended to the start path as it stands, so each row brings its own ? or #.
struct HintCase {
    const char* query;
    ProviderHint hint;
};

TEST(ProviderHintTest, OnlyTheFirstProviderPairSpelledMicrosoftCounts) {
    // The first provider pair decides alone, so google before microsoft gives none. The value is
    // compared after percent-decoding, where %6d%69 is mi, and the match is exact: a capital
    // letter or a trailing plus spoils it.
    const HintCase cases[] = {
        {"", ProviderHint::none},
        {"?provider=microsoft", ProviderHint::microsoft},
        {"?provider=Microsoft", ProviderHint::none},
        {"?provider=google", ProviderHint::none},
        {"?provider=google&provider=microsoft", ProviderHint::none},
        {"?provider=microsoft&provider=google", ProviderHint::microsoft},
        {"?provider=%6d%69crosoft", ProviderHint::microsoft},
        {"?x=1&provider=microsoft", ProviderHint::microsoft},
        {"?provider=microsoft+", ProviderHint::none},
        {"?Provider=microsoft", ProviderHint::none},
        {"?provider", ProviderHint::none},
        {"#provider=microsoft", ProviderHint::none},
    };
    for (const auto& c : cases) {
        auto url = parse_or_die(expand_home("{home}/api/auth/quendo/start") + c.query);
        EXPECT_EQ(provider_hint(url), c.hint) << c.query;
    }
}

TEST(SignInPageUrl, CarriesChallengePortAndTheHintLast) {
    std::string challenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
    // No hint leaves the provider pair out altogether rather than sending it empty.
    EXPECT_EQ(sign_in_page_url(challenge, 41234, ProviderHint::none),
              home_origin_text() + "/desktop-login?ch=" + challenge + "&port=41234");
    EXPECT_EQ(sign_in_page_url(challenge, 7, ProviderHint::microsoft),
              home_origin_text() + "/desktop-login?ch=" + challenge + "&port=7&provider=microsoft");
}

// The shape of a SHA-256 digest in base64url without padding: 256 bits at 6 a character make 42.7,
// so 43 characters, and = is not among them.
bool is_base64url_43(const std::string& text) {
    if (text.size() != 43) return false;
    // The cast matters: isalnum is undefined for a negative char.
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

// Connecting proves the port is listening on loopback.
bool accepts_connections(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // The kernel completes the connection as soon as the port listens, before anything accepts it,
    // so this says nothing about the receiver's thread. The probe closes without sending a
    // request.
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// A replaced receiver stops on its own thread; these wait for what it
// leaves behind (a port that refuses, descriptors and threads given back).
bool eventually(const std::function<bool()>& condition) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tried before the deadline is looked at, so one that already holds costs no
    // wait, and one that never does fails after about ten seconds instead of hanging.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Declared ahead because tests above the definitions already call them.
std::uint16_t port_of(const std::string& sign_in_page);
std::string send_callback(std::uint16_t port, const std::string& code);

// The attempts kept are the process's own; a test that counts them starts
// with none left live by an earlier one.
void end_pending_sign_ins() { claim_sign_in(add_pending_sign_in().get()); }

TEST(StartBrowserSignIn, ASecondStartOpensAPageOfItsOwnAndEitherCompletes) {
    // Adds an attempt and claims it at once. Claiming one ends the others, so the two starts below
    // are the only ones live.
    end_pending_sign_ins();
    auto fake = std::make_shared<testing::FakeApp>();
    fake->add_window("main");
    auto start = parse_or_die(expand_home("{home}/api/auth/quendo/start?provider=microsoft"));
    start_browser_sign_in(fake, start);
    start_browser_sign_in(fake, start);
    ASSERT_EQ(fake->opened.size(), 2u);

    std::set<std::string> challenges;
    std::set<std::string> ports;
    for (const std::string& opened : fake->opened) {
        auto page = parse_or_die(opened);
        EXPECT_TRUE(page.same_origin(home_origin()));
        EXPECT_EQ(page.path(), "/desktop-login");
        EXPECT_FALSE(page.fragment().has_value());
        auto pairs = page.query_pairs();
        ASSERT_EQ(pairs.size(), 3u) << opened;
        EXPECT_EQ(pairs[0].first, "ch");
        EXPECT_TRUE(is_base64url_43(pairs[0].second));
        EXPECT_EQ(pairs[1].first, "port");
        EXPECT_EQ(pairs[2], (std::pair<std::string, std::string>{"provider", "microsoft"}));
        int port = std::stoi(pairs[1].second);
        // stoi stops at the first character that is no digit, so turning the number back into text
        // catches a port with trailing junk or leading zeros.
        EXPECT_EQ(std::to_string(port), pairs[1].second);
        ASSERT_GT(port, 0);
        challenges.insert(pairs[0].second);
        ports.insert(pairs[1].second);
    }
    EXPECT_EQ(challenges.size(), 2u);
    EXPECT_EQ(ports.size(), 2u);
    // The user may finish in either tab: the first one signs in, and the
    // other attempt ends.
    EXPECT_TRUE(accepts_connections(port_of(fake->opened[1])));
    // The older page is the one finished here, which shows that the second start did not end the
    // first.
    EXPECT_TRUE(
        send_callback(port_of(fake->opened[0]), "Sg_7-kQ2mZx9pL4vW8rT1yN6").starts_with("HTTP/1.1 200"));
    EXPECT_TRUE(eventually([&] { return !accepts_connections(port_of(fake->opened[1])); }))
        << "the second attempt ended when the first signed in";
}

// The iterator holds a descriptor of its own while it runs, so a count of /proc/self/fd is one too
// high. That cancels out, as such counts are only compared with each other.
std::size_t entries_in(const char* folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// Whatever a page or an impatient user does, one receiver is left: its
// listener, its stop and its thread. Counted from one live sign-in, so
// that what earlier tests left running does not count.
TEST(StartBrowserSignIn, ManyStartsLeaveAFewReceiversAndTheRestOfTheirDescriptorsAndThreadsGoBack) {
    end_pending_sign_ins();
    auto fake = std::make_shared<testing::FakeApp>();
    fake->add_window("main");
    auto start = parse_or_die(expand_home("{home}/api/auth/quendo/start"));
    start_browser_sign_in(fake, start);
    // The baseline must wait until receivers from earlier tests are gone; taken too soon it would
    // be too high and hide a leak.
    ASSERT_TRUE(eventually([] { return entries_in("/proc/self/task") <= 2; }))
        << "only this thread and the live receiver's";
    const std::size_t descriptors = entries_in("/proc/self/fd");
    const std::size_t threads = entries_in("/proc/self/task");

    for (int i = 0; i < 200; ++i) start_browser_sign_in(fake, start);
    ASSERT_EQ(fake->opened.size(), 201u);
    // The latest few live, a few older ones retired; each of those keeps a
    // thread, its listener and its stop's descriptor.
    const std::size_t kept = kLiveSignIns + kRetiredSignIns - 1;
    EXPECT_TRUE(eventually([&] { return entries_in("/proc/self/task") <= threads + kept; }))
        << entries_in("/proc/self/task") << " threads";
    EXPECT_TRUE(eventually([&] { return entries_in("/proc/self/fd") <= descriptors + 2 * kept; }))
        << entries_in("/proc/self/fd") << " descriptors";
    EXPECT_TRUE(accepts_connections(port_of(fake->opened.back())));
    // The oldest receiver still kept. The openings run from 0 to 200, so if the two limits added
    // up to 5, the kept ones would be 196 to 200: 200 - 5 + 1 is 196, and 195 is the one that must
    // refuse below.
    EXPECT_TRUE(accepts_connections(port_of(fake->opened[200 - kLiveSignIns - kRetiredSignIns + 1])));
    EXPECT_TRUE(eventually(
        [&] { return !accepts_connections(port_of(fake->opened[200 - kLiveSignIns - kRetiredSignIns])); }));
}

TEST(StartBrowserSignIn, ABrowserThatCannotBeOpenedClosesTheListenerAtOnce) {
    auto fake = std::make_shared<testing::FakeApp>();
    fake->add_window("main");
    fake->open_result = shell::OpenResult::failed;
    start_browser_sign_in(fake, parse_or_die(expand_home("{home}/api/auth/quendo/start")));
    // The fake notes the URL even when it reports a failure, and the port is read from it.
    ASSERT_EQ(fake->opened.size(), 1u);
    auto pairs = parse_or_die(fake->opened[0]).query_pairs();
    ASSERT_GE(pairs.size(), 2u);
    // Checked without eventually: the port must already refuse when start_browser_sign_in returns.
    EXPECT_FALSE(accepts_connections(static_cast<std::uint16_t>(std::stoi(pairs[1].second))))
        << "nobody can call back, so nothing is left listening";
}

std::uint16_t port_of(const std::string& sign_in_page) {
    for (const auto& [name, value] : parse_or_die(sign_in_page).query_pairs())
        if (name == "port") return static_cast<std::uint16_t>(std::stoi(value));
    // Zero stands for a page without a port; no listener can have it.
    return 0;
}

// Relies on ch being the first pair; at(0) throws if the link has no query pairs at all.
std::string challenge_of(const std::string& sign_in_page) {
    return parse_or_die(sign_in_page).query_pairs().at(0).second;
}

std::vector<std::string> labels(const shell::WindowMessage& message) {
    std::vector<std::string> result;
    for (const auto& action : message.actions) result.push_back(action.label);
    return result;
}

// The browser can not be started: the window says so, and its "copy link"
// starts a hand-off of its own whose link, opened in any browser, still
// finishes the sign-in through the loopback receiver.
TEST(SignInWithoutABrowser, CopyLinkStartsAFreshHandOffThatACallbackFinishes) {
    auto fake = std::make_shared<testing::FakeApp>();
    auto window = fake->add_window("main");
    fake->open_result = shell::OpenResult::failed;
    auto start = parse_or_die(expand_home("{home}/api/auth/quendo/start?provider=microsoft"));
    start_browser_sign_in(fake, start, Language::english);

    ASSERT_EQ(window->messages().size(), 1u);
    const auto said = window->messages().back();
    EXPECT_EQ(said.kind, shell::MessageKind::error);
    EXPECT_EQ(said.text, message_texts(Language::english).no_browser);
    EXPECT_EQ(labels(said), (std::vector<std::string>{"Copy Link", "Try Again"}));

    ASSERT_TRUE(window->press("Copy Link"));
    ASSERT_EQ(fake->copied.size(), 1u);
    EXPECT_EQ(fake->opened.size(), 1u) << "copying opens nothing";
    const std::string link = fake->copied[0];
    EXPECT_TRUE(link.starts_with(home_origin_text() + "/desktop-login?ch=")) << link;
    EXPECT_TRUE(link.ends_with("&provider=microsoft")) << link;
    EXPECT_NE(challenge_of(link), challenge_of(fake->opened[0])) << "a fresh verifier";
    EXPECT_EQ(window->messages().back().text, message_texts(Language::english).link_copied);
    EXPECT_TRUE(window->messages().back().actions.empty());

    // The browser the user pasted the link into comes back with a code.
    const std::string code = "Sg_7-kQ2mZx9pL4vW8rT1yN6";
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port_of(link));
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string request = "GET /cb?code=" + code + " HTTP/1.1\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // Fifteen bytes at most are read into a zeroed buffer, so the text stays terminated; HTTP/1.1
    // 200 takes 12 of them.
    char answer[16] = {};
    ::recv(fd, answer, sizeof answer - 1, MSG_WAITALL);
    ::close(fd);
    EXPECT_TRUE(std::string(answer).starts_with("HTTP/1.1 200")) << answer;

    // The receiver works on its own thread, so the navigation is waited for rather than expected
    // as soon as the answer is in.
    ASSERT_TRUE(window->wait_for_requests(1));
    const std::string navigated = window->requests().front();
    const std::string prefix = "navigate " + home_origin_text() + "/desktop-finish#c=" + code + "&v=";
    ASSERT_TRUE(navigated.starts_with(prefix)) << navigated;
    // What follows &v= is the verifier. Hashing it must give the challenge in the link, or the
    // service could not match the returned code to this attempt.
    EXPECT_EQ(challenge_for(navigated.substr(prefix.size())), challenge_of(link))
        << "the copied link's own verifier";
}

// Plays the browser: returns the first 15 bytes of the answer, or an empty string when the port
// refuses, so a closed receiver fails the caller's check.
std::string send_callback(std::uint16_t port, const std::string& code) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET /cb?code=" + code + " HTTP/1.1\r\n\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[16] = {};
        if (::recv(fd, buffer, sizeof buffer - 1, MSG_WAITALL) > 0) answer = buffer;
    }
    ::close(fd);
    return answer;
}

// Each copy hands out a new link; only the last one copied can sign in,
// with its own verifier.
TEST(SignInWithoutABrowser, CopyingAgainKeepsTheLatestLinksAndTheOneUsedEndsTheOthers) {
    end_pending_sign_ins();
    auto fake = std::make_shared<testing::FakeApp>();
    auto window = fake->add_window("main");
    fake->open_result = shell::OpenResult::failed;
    start_browser_sign_in(fake, parse_or_die(expand_home("{home}/api/auth/quendo/start")), Language::english);
    ASSERT_EQ(window->messages().size(), 1u);
    // The action is kept and run directly, because after the first copy the newest message is the
    // confirmation, which has no buttons. Each run starts a hand-off with its own port and
    // challenge.
    const auto copy_link = window->messages().back().actions.at(0);
    ASSERT_EQ(copy_link.label, "Copy Link");
    for (int i = 0; i < 4; ++i) copy_link.run();
    ASSERT_EQ(fake->copied.size(), 4u);

    // All four copies are live at once, so the limits on kept sign-ins have to leave room for
    // four.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(accepts_connections(port_of(fake->copied[i]))) << i;
    const std::string code = "Sg_7-kQ2mZx9pL4vW8rT1yN6";
    EXPECT_TRUE(send_callback(port_of(fake->copied[3]), code).starts_with("HTTP/1.1 200"));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(eventually([&] { return !accepts_connections(port_of(fake->copied[i])); })) << i;
    ASSERT_TRUE(window->wait_for_requests(1));
    const std::string navigated = window->requests().front();
    const std::string prefix = "navigate " + home_origin_text() + "/desktop-finish#c=" + code + "&v=";
    ASSERT_TRUE(navigated.starts_with(prefix)) << navigated;
    EXPECT_EQ(challenge_for(navigated.substr(prefix.size())), challenge_of(fake->copied[3]));
}

TEST(SignInWithoutABrowser, TryAgainOpensTheBrowserAgainAndSaysSoAgainIfItStillFails) {
    auto fake = std::make_shared<testing::FakeApp>();
    auto window = fake->add_window("main");
    fake->open_result = shell::OpenResult::failed;
    start_browser_sign_in(fake, parse_or_die(expand_home("{home}/api/auth/quendo/start")));
    ASSERT_EQ(window->messages().size(), 1u);
    EXPECT_EQ(labels(window->messages().back()), (std::vector<std::string>{"リンクをコピー", "再試行"}))
        << "Japanese unless told otherwise";

    ASSERT_TRUE(window->press("再試行"));
    EXPECT_EQ(fake->opened.size(), 2u);
    EXPECT_EQ(window->messages().size(), 2u);

    // The result is switched between two presses, so the same button is seen failing and then
    // working.
    fake->open_result = shell::OpenResult::opened;
    ASSERT_TRUE(window->press("再試行"));
    EXPECT_EQ(fake->opened.size(), 3u);
    EXPECT_EQ(window->messages().size(), 2u) << "a browser that opens needs no word";
    EXPECT_TRUE(fake->copied.empty());
}

}  // namespace
}  // namespace tovaru
