/*
 * Drives a real sign-in receiver over loopback TCP while a fake app records what is asked of its
 * window. RunningReceiver opens the listener and runs the receiver on a thread; send_and_read
 * plays the browser, one connection per request, and returns the whole answer or a marker such as
 * <refused>. Most tests then join the thread and compare the window's recorded requests. They
 * cover what ends a receiver, such as a valid callback, its deadline or a stop, and the requests
 * that must leave it waiting.
 */
#include "navigation/sign_in/sign_in_receiver.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "navigation/sign_in/callback_responses.h"
#include "navigation/sign_in/loopback_listener.h"
#include "service/home_origin.h"
#include "support/fake_shell.h"

namespace tovaru {
namespace {

using namespace std::chrono_literals;

const std::string kVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
const std::string kCode = "Sg_7-kQ2mZx9pL4vW8rT1yN6";

std::string callback_request(const std::string& code) {
    return "GET /cb?code=" + code + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n";
}

std::string signed_in_response() { return finish_response_head() + std::string(finish_page()); }

// An empty UniqueFd stands for a failed connect, which is how the tests see that a listener has
// been closed.
UniqueFd connect_to(std::uint16_t port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return UniqueFd();
    return fd;
}

// Sends the bytes (none: a silent client) and reads the answer to the end.
std::string send_and_read(std::uint16_t port, const std::string& request) {
    UniqueFd fd = connect_to(port);
    if (!fd) return "<refused>";
    // The receiver may have closed its end already; MSG_NOSIGNAL then gives an error return
    // instead of a SIGPIPE that would kill the test process.
    if (!request.empty()) ::send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[2048];
    // The answer ends when the receiver closes the connection, so recv is repeated until it
    // returns 0. A reset adds <error> to what has arrived, so a cut-off answer cannot pass for a
    // whole one.
    for (;;) {
        ssize_t got = ::recv(fd.get(), buffer, sizeof buffer, 0);
        if (got < 0) return answer + "<error>";
        if (got == 0) return answer;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
}

// A receiver on its own thread, as the sign-in start leaves it, but joined.
struct RunningReceiver {
    RunningReceiver(shell::AppHandlePtr app, std::string verifier, std::chrono::milliseconds lifetime,
                    std::shared_ptr<const ReceiverStop> stop = nullptr) {
        // Opened on the caller's thread, so port is already set when the constructor returns.
        auto listener = open_loopback_listener();
        if (!listener) throw std::runtime_error("no loopback listener");
        port = listener->port;
        // The socket moves into the thread and on into the receiver, so this object does not keep
        // the port open after the receiver ends. The lambda is mutable because its captures are
        // moved out again.
        thread = std::thread([app = std::move(app), verifier = std::move(verifier),
                              socket = std::move(listener->socket), lifetime, stop = std::move(stop)]() mutable {
            run_sign_in_receiver_for(std::move(app), std::move(verifier), std::move(socket), lifetime,
                                     std::move(stop));
        });
    }
    // Destroying a joinable std::thread terminates the process, so a test that has not waited for
    // the receiver's end does so here.
    ~RunningReceiver() {
        if (thread.joinable()) thread.join();
    }
    // Call at most once: joining a second time throws.
    void wait_until_ended() { thread.join(); }

    std::uint16_t port = 0;
    std::thread thread;
};

struct SignInReceiver : ::testing::Test {
    std::shared_ptr<testing::FakeApp> fake = std::make_shared<testing::FakeApp>();
    std::shared_ptr<testing::FakeWindow> window = fake->add_window("main");

    std::vector<std::string> finished_requests(const std::string& code, const std::string& verifier) {
        // Code and verifier sit behind the #, in the fragment, which a browser leaves out of the
        // request it sends to the server. The order counts too: navigation first, then bringing
        // the window forward.
        return {"navigate " + home_origin_text() + "/desktop-finish#c=" + code + "&v=" + verifier,
                "unminimize", "show", "focus"};
    }
};

TEST_F(SignInReceiver, CallbackFinishesTheSignInAndClosesTheListener) {
    RunningReceiver receiver(fake, kVerifier, 30s);
    EXPECT_EQ(send_and_read(receiver.port, callback_request(kCode)), signed_in_response());
    // Joining first ensures that the thread's window requests are all recorded before they are
    // compared.
    receiver.wait_until_ended();
    EXPECT_EQ(window->requests(), finished_requests(kCode, kVerifier));
    EXPECT_EQ(send_and_read(receiver.port, callback_request(kCode)), "<refused>");
}

TEST_F(SignInReceiver, AnythingElseGets404AndWaitingGoesOn) {
    RunningReceiver receiver(fake, kVerifier, 30s);
    const std::string refused[] = {
        "GET /favicon.ico HTTP/1.1\r\n\r\n",
        "POST /cb?code=" + kCode + " HTTP/1.1\r\n\r\n",
        callback_request("short"),
        std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11),  // a TLS hello
        "GET /cb/?code=" + kCode + " HTTP/1.1\r\n\r\n",
    };
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_EQ(send_and_read(receiver.port, refused[i]), kNotFoundResponse) << i;
    EXPECT_TRUE(window->requests().empty());
    // Succeeds only if none of the five refusals used up the receiver.
    EXPECT_EQ(send_and_read(receiver.port, callback_request(kCode)), signed_in_response());
    receiver.wait_until_ended();
    EXPECT_EQ(window->requests(), finished_requests(kCode, kVerifier));
}

TEST_F(SignInReceiver, OnlyTheFirst4096BytesAreReadAndTheAnswerStillArrives) {
    RunningReceiver receiver(fake, kVerifier, 30s);
    // The code is on the first line, well inside the first 4096 bytes, while most of the padding
    // lies beyond them. Closing a TCP socket with unread input can reset the connection and lose
    // the answer on its way, so the test compares the whole answer.
    std::string huge =
        "GET /cb?code=" + kCode + " HTTP/1.1\r\nX-Pad: " + std::string(12000, 'p') + "\r\n\r\n";
    EXPECT_EQ(send_and_read(receiver.port, huge), signed_in_response());
    receiver.wait_until_ended();
    EXPECT_EQ(window->requests(), finished_requests(kCode, kVerifier));
}

TEST_F(SignInReceiver, SilentClientGets404AfterTheReceiveTimeout) {
    RunningReceiver receiver(fake, kVerifier, 30s);
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(send_and_read(receiver.port, ""), kNotFoundResponse);
    EXPECT_GE(std::chrono::steady_clock::now() - started, kCallbackReceiveTimeout - 500ms);
    // The silent client cost only its own connection. This callback also ends the receiver, so the
    // destructor need not wait out the 30 s.
    EXPECT_EQ(send_and_read(receiver.port, callback_request(kCode)), signed_in_response());
}

TEST_F(SignInReceiver, DeadlineClosesTheListenerWithoutTouchingTheWindow) {
    RunningReceiver receiver(fake, kVerifier, 300ms);
    receiver.wait_until_ended();
    EXPECT_EQ(send_and_read(receiver.port, callback_request(kCode)), "<refused>");
    EXPECT_TRUE(window->requests().empty());
}

TEST_F(SignInReceiver, UnusableListenerWaitsOutItsLifetimeQuietly) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    UniqueFd write_end(pipe_ends[1]);
    // A pending byte makes the read end poll as readable, so a wait for input on it returns at
    // once.
    ASSERT_EQ(::write(write_end.get(), "x", 1), 1);
    // Readable but not a socket (accept keeps failing), then no descriptor.
    run_sign_in_receiver_for(fake, kVerifier, UniqueFd(pipe_ends[0]), 300ms);
    run_sign_in_receiver_for(fake, kVerifier, UniqueFd(), 300ms);
    EXPECT_TRUE(window->requests().empty());
}

TEST_F(SignInReceiver, MissingWindowStillEndsTheReceiver) {
    // Takes the window away from the app; the browser is still told that it signed in.
    fake->windows.clear();
    RunningReceiver receiver(fake, kVerifier, 30s);
    EXPECT_EQ(send_and_read(receiver.port, callback_request(kCode)), signed_in_response());
    receiver.wait_until_ended();
    EXPECT_EQ(send_and_read(receiver.port, callback_request(kCode)), "<refused>");
}

// A replaced receiver: its whole lifetime still ahead, it ends on the stop
// (the join returns) and its port refuses from then on.
TEST_F(SignInReceiver, AStopEndsTheWaitingReceiverAndClosesItsListener) {
    auto stop = std::make_shared<ReceiverStop>();
    RunningReceiver receiver(fake, kVerifier, kSignInReceiverLifetime, stop);
    // The answer proves that the receiver is up and waiting, so the stop reaches a running one and
    // not one still starting.
    EXPECT_EQ(send_and_read(receiver.port, "GET / HTTP/1.1\r\n\r\n"), kNotFoundResponse);
    stop->request();
    receiver.wait_until_ended();
    EXPECT_EQ(send_and_read(receiver.port, callback_request(kCode)), "<refused>");
    EXPECT_TRUE(window->requests().empty());
}

// The stop comes while a browser's connection is open and its request not
// yet read: that callback no longer completes anything.
TEST_F(SignInReceiver, ACallbackThatArrivesAfterTheStopSignsNothingIn) {
    auto stop = std::make_shared<ReceiverStop>();
    RunningReceiver receiver(fake, kVerifier, kSignInReceiverLifetime, stop);
    UniqueFd browser = connect_to(receiver.port);
    ASSERT_TRUE(browser);
    stop->request();
    const std::string request = callback_request(kCode);
    ::send(browser.get(), request.data(), request.size(), MSG_NOSIGNAL);
    receiver.wait_until_ended();
    // Zero-filled and read one byte short, so the text is terminated even if recv fails or returns
    // nothing. A closed connection or a 404 will both do; only a 200 fails the test.
    char answer[64] = {};
    ::recv(browser.get(), answer, sizeof answer - 1, 0);
    EXPECT_FALSE(std::string(answer).starts_with("HTTP/1.1 200")) << answer;
    EXPECT_TRUE(window->requests().empty());
}

// Replaced before its thread even ran.
TEST_F(SignInReceiver, AReceiverStoppedBeforeItStartsEndsAtOnce) {
    auto stop = std::make_shared<ReceiverStop>();
    stop->request();
    RunningReceiver receiver(fake, kVerifier, kSignInReceiverLifetime, stop);
    receiver.wait_until_ended();
    EXPECT_TRUE(window->requests().empty());
}

// Retired (newer attempts took its place): the tab that comes back to it
// learns where to go on; the window is not touched, and the receiver ends.
TEST_F(SignInReceiver, ARetiredReceiverAnswersItsTabWithWhereToGoOn) {
    auto stop = std::make_shared<ReceiverStop>();
    RunningReceiver receiver(fake, kVerifier, kSignInReceiverLifetime, stop);
    stop->retire();
    // Other requests still get the 404 after retirement and do not end the receiver, so a favicon
    // request cannot use up the answer meant for the tab.
    EXPECT_EQ(send_and_read(receiver.port, "GET /favicon.ico HTTP/1.1\r\n\r\n"), kNotFoundResponse);
    EXPECT_EQ(send_and_read(receiver.port, callback_request(kCode)),
              page_response_head(moved_on_page()) + std::string(moved_on_page()));
    receiver.wait_until_ended();
    EXPECT_TRUE(window->requests().empty());
}

TEST_F(SignInReceiver, EachPendingAttemptCompletesWithItsOwnVerifier) {
    const std::string other_verifier(43, 'v');
    // Gets no callback, so its destructor waits until the lifetime runs out; 2 s keeps that short
    // yet leaves time for the second sign-in and the last check.
    RunningReceiver first(fake, kVerifier, 2s);
    RunningReceiver second(fake, other_verifier, 30s);
    EXPECT_EQ(send_and_read(second.port, callback_request(kCode)), signed_in_response());
    second.wait_until_ended();
    EXPECT_EQ(window->requests(), finished_requests(kCode, other_verifier));
    // The first one is still there and answers on its own port.
    EXPECT_EQ(send_and_read(first.port, "GET / HTTP/1.1\r\n\r\n"), kNotFoundResponse);
}

}  // namespace
}  // namespace tovaru
