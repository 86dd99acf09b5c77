#include "navigation/sign_in/sign_in_receiver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <thread>

#include "base/fatal.h"
#include "navigation/sign_in/callback_request.h"
#include "navigation/sign_in/callback_responses.h"
#include "navigation/sign_in/pending_sign_ins.h"
#include "service/focus_main_window.h"
#include "service/navigate_home_path.h"

namespace tovaru {
namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait for a connection; the deadline is looked at again
// after each one.
constexpr std::chrono::milliseconds kLongestPoll{1000};
// Pause after a poll or accept error that waiting cannot clear (for example
// no free descriptors), so a persistent error does not spin the thread.
constexpr std::chrono::milliseconds kAcceptErrorPause{150};

void set_blocking(int fd, bool blocking) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return;
    ::fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

// Failures are ignored: the browser may have gone. MSG_NOSIGNAL keeps a
// closed peer from killing the process with SIGPIPE.
void send_ignoring_errors(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// Sends our FIN right behind the answer, so the browser sees the answer end
// there, then closes. The FIN does not prevent a reset: closing with input
// still unread (a request longer than the one receive) makes the kernel
// answer with one all the same, and the browser may then drop an answer it
// has not read yet. A browser's callback request fits in the one receive.
void close_after_answer(UniqueFd connection) { ::shutdown(connection.get(), SHUT_WR); }

bool stopped(const ReceiverStop* stop) { return stop && stop->requested(); }

// Waits for one of the descriptors to be readable, for at most `wait`, and
// says whether the first one is; the stop (fd -1 when there is none) is
// looked at by the caller.
bool wait_readable(int fd, const ReceiverStop* stop, std::chrono::milliseconds wait) {
    // A retired receiver's stop stays readable; it is not waited on then,
    // and its end is noticed when the wait comes round.
    const int stop_fd = stop && stop->state() == ReceiverStop::State::live ? stop->fd() : -1;
    std::array<pollfd, 2> ready{{{fd, POLLIN, 0}, {stop_fd, POLLIN, 0}}};
    int polled = ::poll(ready.data(), ready.size(), static_cast<int>(wait.count()));
    if (polled < 0 && errno != EINTR) std::this_thread::sleep_for(kAcceptErrorPause);
    return polled > 0 && ready[0].revents != 0;
}

std::optional<std::string> receive_callback_code(int fd, const ReceiverStop* stop) {
    // Blocking for the answer's writes, which fit the socket's buffer.
    set_blocking(fd, true);
    // The connection's wait and the stop together: a replaced receiver does
    // not sit out a slow client's five seconds. Signals can cut the wait
    // short; the deadline keeps the whole of it to the receive timeout.
    const auto deadline = Clock::now() + kCallbackReceiveTimeout;
    bool readable = false;
    for (auto now = Clock::now(); !readable && !stopped(stop) && now < deadline; now = Clock::now())
        readable = wait_readable(fd, stop, std::min(std::chrono::ceil<std::chrono::milliseconds>(deadline - now),
                                                    kLongestPoll));
    if (!readable || stopped(stop)) return std::nullopt;

    // One receive, never more: a client cannot keep the receiver reading.
    std::array<char, kCallbackReceiveLimit> buffer{};
    ssize_t received = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    std::size_t length = received > 0 ? static_cast<std::size_t>(received) : 0;
    return classify_callback_request(std::string_view(buffer.data(), length));
}

}  // namespace

CallbackResult serve_callback_connection(const shell::AppHandlePtr& app, std::string_view verifier,
                                         UniqueFd connection, const ReceiverStop* stop) {
    auto code = receive_callback_code(connection.get(), stop);
    // A stop that came while the request was read: the window now waits for
    // the newer attempt's callback, not this one's.
    if (!code || stopped(stop)) {
        send_ignoring_errors(connection.get(), kNotFoundResponse);
        close_after_answer(std::move(connection));
        return CallbackResult::refused;
    }
    // A newer attempt took this one's place: its tab learns where to go on,
    // and the window is not touched.
    if (stop && stop->retired()) {
        send_ignoring_errors(connection.get(), page_response_head(moved_on_page()));
        send_ignoring_errors(connection.get(), moved_on_page());
        close_after_answer(std::move(connection));
        return CallbackResult::moved_on;
    }
    // The first attempt completed signs in; the others are the user's no
    // more. One that lost the race by a moment is answered as ended.
    if (!claim_sign_in(stop)) {
        send_ignoring_errors(connection.get(), kNotFoundResponse);
        close_after_answer(std::move(connection));
        return CallbackResult::refused;
    }
    send_ignoring_errors(connection.get(), finish_response_head());
    send_ignoring_errors(connection.get(), finish_page());
    // The code and the verifier are both plain base64url, so they go into
    // the fragment as they are. The fragment never reaches the network: the
    // finish page reads it in the window.
    navigate_home_path(app, "/desktop-finish#c=" + *code + "&v=" + std::string(verifier));
    focus_main_window(app);
    close_after_answer(std::move(connection));
    return CallbackResult::signed_in;
}

void run_sign_in_receiver(shell::AppHandlePtr app, std::string verifier, UniqueFd listener,
                          std::shared_ptr<const ReceiverStop> stop) {
    run_sign_in_receiver_for(std::move(app), std::move(verifier), std::move(listener),
                             kSignInReceiverLifetime, std::move(stop));
}

void run_sign_in_receiver_for(shell::AppHandlePtr app, std::string verifier, UniqueFd listener,
                              std::chrono::milliseconds lifetime, std::shared_ptr<const ReceiverStop> stop) {
    set_blocking(listener.get(), false);
    Clock::time_point start = Clock::now();
    if (start > Clock::time_point::max() - lifetime) fatal("overflow when adding duration to instant");
    const Clock::time_point deadline = start + lifetime;

    // The deadline is only looked at before waiting, so a connection that is
    // accepted just before it is still served.
    for (Clock::time_point now = start; now < deadline && !stopped(stop.get()); now = Clock::now()) {
        // Waiting in poll() instead of sleeping between accept attempts
        // serves a callback the moment it arrives, and a stop ends the wait.
        auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        auto wait = std::min(remaining, kLongestPoll);
        if (!wait_readable(listener.get(), stop.get(), wait)) continue;

        UniqueFd connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
                std::this_thread::sleep_for(kAcceptErrorPause);
            continue;
        }
        if (serve_callback_connection(app, verifier, std::move(connection), stop.get()) !=
            CallbackResult::refused)
            break;
    }
}

}  // namespace tovaru
