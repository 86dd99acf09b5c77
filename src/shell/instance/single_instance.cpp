#include "shell/instance/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "base/local_socket.h"
#include "shell/instance/instance_channel.h"
#include "shell/instance/launch_message.h"

namespace tovaru::shell {

namespace {

using namespace std::chrono_literals;

// How long a later launch waits for the running instance to take its
// arguments before it gives up and runs on by itself.
constexpr auto kHandOverTimeout = 5s;
// How long the running instance gives one peer to send its launch.
constexpr auto kReceiveTimeout = 2s;
// How long we wait for another process that is setting up the channel.
constexpr auto kSetUpLockTimeout = 2s;
// How long the listener rests after accepting failed for a reason that
// waiting may clear.
constexpr std::chrono::milliseconds kAcceptErrorPause{150};

std::optional<sockaddr_un> socket_address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// closing: an instance took the connection but closed it unanswered, which it
// does only on its way out (it stops accepting before its final save and
// drops the launches still queued).
enum class Reach { handed_over, no_instance, closing, failed };

// One attempt to hand the launch to a running instance.
Reach hand_over(const sockaddr_un& address, const LaunchMessage& launch) {
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd) return Reach::failed;
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // Nothing listens there: no socket, or one left by a process that
        // died. Any other error (a full backlog, no permission) is not proof
        // that no instance runs.
        return (errno == ENOENT || errno == ECONNREFUSED) ? Reach::no_instance : Reach::failed;
    }
    // The listener must be ourselves: a socket of another user must never
    // receive our arguments nor decide that we do not start.
    auto uid = peer_uid(fd.get());
    if (!uid || *uid != geteuid()) return Reach::failed;

    auto frame = encode_launch(launch);
    if (!frame) return Reach::failed;
    const Deadline deadline = std::chrono::steady_clock::now() + kHandOverTimeout;
    const bool sent = send_all(fd.get(), *frame, deadline);
    auto ack = sent ? receive_exact(fd.get(), 1, deadline) : std::nullopt;
    if (ack && (*ack)[0] == kLaunchAck) return Reach::handed_over;
    // Hung up on before the time ran out: that instance is ending.
    return (!ack && std::chrono::steady_clock::now() < deadline) ? Reach::closing : Reach::failed;
}

// Serialises the check-then-listen steps of launches that start at the same
// moment, so that one cannot remove the socket that the other just made.
// Best effort: without the lock we proceed as if we held it.
class SetUpLock {
public:
    explicit SetUpLock(const std::string& socket_path)
        : m_fd(open((socket_path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        if (!m_fd) return;
        const auto give_up = std::chrono::steady_clock::now() + kSetUpLockTimeout;
        while (flock(m_fd.get(), LOCK_EX | LOCK_NB) != 0 && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(20ms);
        }
    }

private:
    UniqueFd m_fd;  // closing it releases the lock
};

struct BoundSocket {
    UniqueFd fd;
    dev_t device = 0;
    ino_t inode = 0;
};

std::optional<BoundSocket> listen_at(const std::string& path, const sockaddr_un& address) {
    BoundSocket bound;
    bound.fd = UniqueFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!bound.fd) return std::nullopt;
    if (bind(bound.fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return std::nullopt;
    }
    if (listen(bound.fd.get(), 16) != 0) return std::nullopt;
    // Remembered so that on the way out we remove our own socket only, not
    // one that a later instance has made in its place.
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) {
        bound.device = info.st_dev;
        bound.inode = info.st_ino;
    }
    return bound;
}

}  // namespace

struct SingleInstance::Listener {
    std::string path;
    BoundSocket socket;
    UniqueFd wake;
    LaunchCallback on_launch;
    std::thread worker;

    void serve();
    void take_one(UniqueFd connection);
};

void SingleInstance::Listener::serve() {
    for (;;) {
        pollfd entries[2] = {{socket.fd.get(), POLLIN, 0}, {wake.get(), POLLIN, 0}};
        if (poll(entries, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (entries[1].revents != 0) return;
        if (entries[0].revents & (POLLERR | POLLNVAL)) return;
        UniqueFd connection(accept4(socket.fd.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (connection) {
            take_one(std::move(connection));
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
            // The waiting peer stays queued, so poll() reports it again at
            // once: an error that does not clear by itself (no free
            // descriptors, no memory) would spin this thread at full speed.
            // Pausing gives it time to clear; the wake-up still ends the
            // pause early.
            pollfd wake_only{wake.get(), POLLIN, 0};
            if (poll(&wake_only, 1, kAcceptErrorPause.count()) > 0) return;
        }
    }
}

void SingleInstance::Listener::take_one(UniqueFd connection) {
    // Only our own user's launches count: another user must not be able to
    // drive our window, even where the socket's folder would let them in.
    auto uid = peer_uid(connection.get());
    if (!uid || *uid != geteuid()) return;

    const Deadline deadline = std::chrono::steady_clock::now() + kReceiveTimeout;
    auto header = receive_exact(connection.get(), kLaunchHeaderSize, deadline);
    if (!header) return;
    auto length = decode_launch_header(*header);
    if (!length) return;
    auto payload = receive_exact(connection.get(), *length, deadline);
    if (!payload) return;
    auto launch = decode_launch_payload(*payload);
    if (!launch) return;

    // Acknowledge first, so that the launching process can end at once
    // whatever the callback does.
    send_all(connection.get(), std::string_view(&kLaunchAck, 1), deadline);
    connection = UniqueFd();
    if (!on_launch) return;
    try {
        on_launch(std::move(*launch));
    } catch (...) {
        // A failing callback must not end the listener: later launches
        // would then start second instances.
    }
}

SingleInstance::SingleInstance(std::unique_ptr<Listener> listener) : m_listener(std::move(listener)) {}

SingleInstance::~SingleInstance() {
    std::uint64_t one = 1;
    if (write(m_listener->wake.get(), &one, sizeof(one)) < 0) {
        // eventfd writes of 1 cannot fail short of a full counter; the join
        // below would then wait, so close the socket to end poll() instead.
        shutdown(m_listener->socket.fd.get(), SHUT_RDWR);
    }
    if (m_listener->worker.joinable()) m_listener->worker.join();
    // No launch may queue up any more: a later launch finds the socket
    // closed and starts an instance of its own, and those already queued are
    // hung up on, which tells them the same.
    m_listener->socket.fd = UniqueFd();

    struct stat info {};
    if (lstat(m_listener->path.c_str(), &info) == 0 && info.st_dev == m_listener->socket.device &&
        info.st_ino == m_listener->socket.inode) {
        unlink(m_listener->path.c_str());
    }
}

std::pair<InstanceRole, std::unique_ptr<SingleInstance>> SingleInstance::start(
    const std::string& identifier, const std::vector<std::string>& args, const std::string& cwd,
    LaunchCallback on_launch, const ActivationToken& activation_token) {
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    const char* temp_dir = std::getenv("TMPDIR");
    auto path =
        resolve_channel_path(identifier, runtime_dir ? runtime_dir : "", temp_dir ? temp_dir : "", geteuid());
    if (!path) return {InstanceRole::primary, nullptr};
    return start_at(*path, args, cwd, std::move(on_launch), activation_token);
}

std::pair<InstanceRole, std::unique_ptr<SingleInstance>> SingleInstance::start_at(
    const std::string& socket_path, const std::vector<std::string>& args, const std::string& cwd,
    LaunchCallback on_launch, const ActivationToken& activation_token) {
    auto address = socket_address(socket_path);
    if (!address) return {InstanceRole::primary, nullptr};
    const LaunchMessage launch{cwd, args, activation_token};

    SetUpLock lock(socket_path);
    switch (hand_over(*address, launch)) {
        case Reach::handed_over:
            return {InstanceRole::handed_over, nullptr};
        case Reach::failed:
            return {InstanceRole::primary, nullptr};
        case Reach::no_instance:
        case Reach::closing:
            // An instance that is ending takes no more launches: this one
            // becomes the running instance.
            break;
    }
    // A socket nobody listens on is what a killed instance leaves behind.
    // The folder is private to us, so whatever lies there is ours to remove.
    if (unlink(socket_path.c_str()) != 0 && errno != ENOENT) return {InstanceRole::primary, nullptr};
    auto bound = listen_at(socket_path, *address);
    if (!bound) return {InstanceRole::primary, nullptr};

    auto listener = std::make_unique<Listener>();
    listener->path = socket_path;
    listener->socket = std::move(*bound);
    listener->wake = UniqueFd(eventfd(0, EFD_CLOEXEC));
    listener->on_launch = std::move(on_launch);
    if (!listener->wake) {
        unlink(socket_path.c_str());
        return {InstanceRole::primary, nullptr};
    }
    Listener* serving = listener.get();
    try {
        listener->worker = std::thread([serving] { serving->serve(); });
    } catch (const std::system_error&) {
        unlink(socket_path.c_str());
        return {InstanceRole::primary, nullptr};
    }
    return {InstanceRole::primary, std::unique_ptr<SingleInstance>(new SingleInstance(std::move(listener)))};
}

}  // namespace tovaru::shell
