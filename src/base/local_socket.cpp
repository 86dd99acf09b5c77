/*
 * Sends and receives whole messages on a non-blocking socket by trying the call first and polling
 * only when it would block. The deadline is one absolute time for the whole message, so partial
 * progress does not extend the waiting. The peer lookup stands apart and asks the kernel who is
 * connected.
 */
#include "base/local_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace tovaru {

namespace {

// Waits until fd is ready for `events` or the deadline passes.
bool wait_ready(int fd, short events, Deadline deadline) {
    for (;;) {
        // Worked out again on each pass, so a poll interrupted by a signal waits only for the
        // remainder. The cast truncates: 0.9 ms left becomes 0 and counts as passed.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{fd, events, 0};
        int ready = poll(&entry, 1, static_cast<int>(left.count()));
        // An error or hang-up also makes poll return 1; the caller's next send or recv then finds
        // out which it was.
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

}  // namespace

bool send_all(int fd, std::string_view data, Deadline deadline) {
    while (!data.empty()) {
        // MSG_NOSIGNAL: a peer that hangs up must not kill us with SIGPIPE.
        ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            data.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_ready(fd, POLLOUT, deadline)) return false;
        } else if (!(sent < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> receive_exact(int fd, std::size_t size, Deadline deadline) {
    std::string data(size, '\0');
    std::size_t have = 0;
    while (have < size) {
        ssize_t got = recv(fd, data.data() + have, size - have, 0);
        if (got > 0) {
            have += static_cast<std::size_t>(got);
        } else if (got == 0) {
            // The peer closed before `size` bytes came, so the part already read is dropped.
            return std::nullopt;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!wait_ready(fd, POLLIN, deadline)) return std::nullopt;
        } else if (errno != EINTR) {
            return std::nullopt;
        }
    }
    return data;
}

std::optional<uid_t> peer_uid(int fd) {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof(credentials)) {
        return std::nullopt;
    }
    return credentials.uid;
}

}  // namespace tovaru
