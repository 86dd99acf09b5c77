// How long a browser's sign-in callback waits before the window is sent to
// the finish page: from the client's connect and send to the fake window's
// navigate request. Compares the receiver, which waits for connections in
// poll(), with a receiver that tries accept() and sleeps 150 ms when nothing
// is waiting.
//
// The callback arrives at a random moment of the receiver's cycle, as a real
// browser's does; that moment is set up outside the timed part.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "navigation/sign_in/loopback_listener.h"
#include "navigation/sign_in/sign_in_receiver.h"
#include "support/fake_shell.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
const std::string kRequest = "GET /cb?code=Sg_7-kQ2mZx9pL4vW8rT1yN6 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// The receiver as first described: non-blocking accept, 150 ms pause when
// nothing is waiting.
void run_sleeping_receiver(tovaru::shell::AppHandlePtr app, std::string verifier, tovaru::UniqueFd listener) {
    int flags = ::fcntl(listener.get(), F_GETFL);
    ::fcntl(listener.get(), F_SETFL, flags | O_NONBLOCK);
    const auto deadline = Clock::now() + 30s;
    while (Clock::now() < deadline) {
        tovaru::UniqueFd connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection) {
            std::this_thread::sleep_for(150ms);
            continue;
        }
        if (tovaru::serve_callback_connection(app, verifier, std::move(connection)) ==
            tovaru::CallbackResult::signed_in)
            break;
    }
}

void run_polling_receiver(tovaru::shell::AppHandlePtr app, std::string verifier, tovaru::UniqueFd listener) {
    tovaru::run_sign_in_receiver_for(std::move(app), std::move(verifier), std::move(listener), 30s);
}

tovaru::UniqueFd connect_to(std::uint16_t port) {
    tovaru::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {};
    return fd;
}

template <auto Receiver>
void BM_CallbackToNavigate(benchmark::State& state) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> phase_ms(0, 150);
    for (auto _ : state) {
        auto fake = std::make_shared<tovaru::testing::FakeApp>();
        auto window = fake->add_window("main");
        auto listener = tovaru::open_loopback_listener();
        if (!listener) {
            state.SkipWithError("no loopback listener");
            return;
        }
        std::uint16_t port = listener->port;
        std::thread receiver(Receiver, fake, kVerifier, std::move(listener->socket));
        std::this_thread::sleep_for(std::chrono::milliseconds(phase_ms(random)));

        auto start = Clock::now();
        tovaru::UniqueFd client = connect_to(port);
        ::send(client.get(), kRequest.data(), kRequest.size(), MSG_NOSIGNAL);
        bool navigated = window->wait_for_requests(1, 5000);
        auto elapsed = std::chrono::duration<double>(Clock::now() - start);

        receiver.join();
        if (!navigated) {
            state.SkipWithError("the window was not navigated");
            return;
        }
        state.SetIterationTime(elapsed.count());
    }
}

BENCHMARK(BM_CallbackToNavigate<run_polling_receiver>)
    ->Name("callback_to_navigate/poll")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK(BM_CallbackToNavigate<run_sleeping_receiver>)
    ->Name("callback_to_navigate/sleep_150ms")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
