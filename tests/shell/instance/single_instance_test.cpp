/*
 * Runs real instances on a socket in a private temp folder and checks who becomes the primary and
 * who hands over. The first start listens and gets an object that lives as long as it serves; a
 * later start sends its launch to that listener, which passes it to the callback, where Launches
 * collects it for the test to wait on. Raw sockets play the dead, hung and ending instances and
 * the junk clients, and forked children play another user. A start that can neither hand over nor
 * listen still comes back as primary, but without an object.
 */
#include "shell/instance/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <ctime>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "shell/instance/launch_message.h"
#include "support/temp_folder.h"

namespace tovaru::shell {
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;

constexpr uid_t kOtherUid = 65534;

// Collects the launches that reach the running instance.
class Launches {
public:
    // The callback keeps a pointer to this object, so the object must outlive the instance that
    // calls it. In the fixture it does: the instance is local to the test body and goes before the
    // members.
    LaunchCallback callback() {
        return [this](LaunchMessage launch) {
            {
                std::lock_guard lock(m_mutex);
                m_seen.push_back(std::move(launch));
            }
            // Called after the lock is dropped, so that a woken waiter does not run straight into
            // a held mutex.
            m_changed.notify_all();
        };
    }
    // Launches that came in before the call count as well, as the condition is tested before
    // sleeping. Returns false when the time runs out with fewer than `count` seen.
    bool wait_for(std::size_t count, std::chrono::milliseconds timeout = 5s) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_seen.size() >= count; });
    }
    std::vector<LaunchMessage> seen() {
        // Hands out a copy made under the lock, as the listener may still be adding launches.
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<LaunchMessage> m_seen;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { chmod(m_folder.path().c_str(), 0700); }
    std::string socket_path() const { return m_folder / "app.sock"; }

    TempFolder m_folder;
    Launches m_launches;
};

// Connects to the socket as a bare client and sends raw bytes; returns what
// the server answered before it closed the connection.
std::string exchange_raw(const std::string& path, const std::string& bytes) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        // The server may close on bad bytes before it has read them all; without MSG_NOSIGNAL the
        // resulting SIGPIPE would kill the test program.
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // Ends the sending side only. The server sees the end of a message that was cut short
        // instead of waiting for the rest, and its answer can still be read here.
        shutdown(fd, SHUT_WR);
        // A server that neither answers nor closes costs five seconds at most and then looks like
        // one that answered nothing.
        timeval limit{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        char buffer[16];
        ssize_t got;
        while ((got = recv(fd, buffer, sizeof(buffer), 0)) > 0) answer.append(buffer, got);
    }
    close(fd);
    return answer;
}

TEST_F(SingleInstanceTest, LaterLaunchesHandOverTheirArgumentsFolderAndToken) {
    auto [role, running] = SingleInstance::start_at(socket_path(), {"first"}, "/", m_launches.callback());
    ASSERT_EQ(role, InstanceRole::primary);
    ASSERT_TRUE(running);

    for (int i = 0; i < 3; ++i) {
        auto [later_role, later] = SingleInstance::start_at(
            socket_path(), {"tovaru-desktop", "--x", std::to_string(i)}, "/home/ü",
            [](auto) { ADD_FAILURE() << "a handed-over launch listens"; }, i == 2 ? "token-2" : "");
        EXPECT_EQ(later_role, InstanceRole::handed_over);
        EXPECT_FALSE(later);
    }
    // The test waits rather than rely on the callbacks having run by the time the hand-overs
    // return.
    ASSERT_TRUE(m_launches.wait_for(3));
    auto seen = m_launches.seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], (LaunchMessage{"/home/ü", {"tovaru-desktop", "--x", "1"}, ""}));
    EXPECT_EQ(seen[2], (LaunchMessage{"/home/ü", {"tovaru-desktop", "--x", "2"}, "token-2"}));
}

TEST_F(SingleInstanceTest, RemovesAStaleSocketAndListens) {
    // What a killed instance leaves: a socket file that nobody listens on.
    {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket_path().c_str(), sizeof(address.sun_path) - 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        // Closing a bound socket does not remove its file, so the path stays behind and
        // connections to it are refused.
        close(fd);
    }
    auto [role, running] = SingleInstance::start_at(socket_path(), {}, "/", m_launches.callback());
    ASSERT_EQ(role, InstanceRole::primary);
    ASSERT_TRUE(running);
    EXPECT_EQ(SingleInstance::start_at(socket_path(), {}, "/b", nullptr).first, InstanceRole::handed_over);
    EXPECT_TRUE(m_launches.wait_for(1));
}

TEST_F(SingleInstanceTest, EndingTheInstanceRemovesItsSocket) {
    {
        auto running = SingleInstance::start_at(socket_path(), {}, "/", nullptr).second;
        ASSERT_TRUE(running);
    }
    // Looked at before the next start, which makes the file anew.
    EXPECT_NE(access(socket_path().c_str(), F_OK), 0);
    auto [role, again] = SingleInstance::start_at(socket_path(), {}, "/", nullptr);
    EXPECT_EQ(role, InstanceRole::primary);
    EXPECT_TRUE(again);
}

TEST_F(SingleInstanceTest, DropsMalformedMessagesAndKeepsServing) {
    auto running = SingleInstance::start_at(socket_path(), {}, "/", m_launches.callback()).second;
    ASSERT_TRUE(running);
    const std::string valid = *encode_launch({"/ok", {"a"}, ""});
    // Announces a payload of 0x7fffffff bytes, about 2 GiB, and sends none of it.
    const std::string oversized_header = std::string("TVL1") + "\x7f\xff\xff\xff";
    // The header is honest: 8 bytes are announced and 8 follow. Only the count inside, 0xffffffff
    // texts with room for a single empty one, gives it away, so the payload check has to catch it.
    const std::string hostile_count =
        std::string("TVL1") + std::string("\0\0\0\x08", 4) + std::string("\xff\xff\xff\xff\0\0\0\0", 8);

    // The fourth entry is a good message less its last byte, and the last one connects and sends
    // nothing.
    for (const std::string& bytes : {std::string("GET / HTTP/1.1\r\n\r\n"), oversized_header, hostile_count,
                                     valid.substr(0, valid.size() - 1), std::string()}) {
        EXPECT_EQ(exchange_raw(socket_path(), bytes), "") << "no acknowledgement for junk";
    }
    // The same listener has to answer after five bad clients, and the list below shows that none
    // of those reached the callback.
    EXPECT_EQ(exchange_raw(socket_path(), valid), std::string(1, kLaunchAck));
    ASSERT_TRUE(m_launches.wait_for(1));
    EXPECT_EQ(m_launches.seen(), (std::vector<LaunchMessage>{{"/ok", {"a"}, ""}}));
}

TEST_F(SingleInstanceTest, AFailingCallbackDoesNotEndTheListener) {
    auto running = SingleInstance::start_at(socket_path(), {}, "/", [](auto) {
                       throw std::runtime_error("boom");
                   }).second;
    ASSERT_TRUE(running);
    EXPECT_EQ(SingleInstance::start_at(socket_path(), {}, "/", nullptr).first, InstanceRole::handed_over);
    // The second hand-over is the real check: it needs a listener that outlived the first
    // exception.
    EXPECT_EQ(SingleInstance::start_at(socket_path(), {}, "/", nullptr).first, InstanceRole::handed_over);
}

TEST_F(SingleInstanceTest, AnInstanceThatNeverAnswersIsNotWaitedForForever) {
    // Listening, but hung: it never accepts, so it never acknowledges.
    int hung = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path().c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(hung, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // From here on the kernel completes connections into the backlog without any accept, so a
    // client connects and sends, then waits for an answer in vain.
    ASSERT_EQ(listen(hung, 4), 0);

    // Returns once the hand-over wait runs out (a hang would time the test out).
    auto [role, running] = SingleInstance::start_at(socket_path(), {}, "/", nullptr);
    EXPECT_EQ(role, InstanceRole::primary) << "runs on by itself";
    EXPECT_FALSE(running) << "and leaves the other instance's socket alone";
    EXPECT_EQ(access(socket_path().c_str(), F_OK), 0);
    close(hung);
}

TEST_F(SingleInstanceTest, ALaunchQueuedOnAnEndingInstanceBecomesTheRunningInstance) {
    // An instance on its way out: its loop has ended and it no longer
    // accepts; then it closes its socket.
    int ending = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path().c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(ending, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(ending, 4), 0);

    // Started on another thread because the call blocks until the socket below is closed.
    auto later = std::async(std::launch::async, [&] {
        return SingleInstance::start_at(socket_path(), {"late"}, "/", m_launches.callback());
    });
    // Without this pause the socket could be closed before the launch connects, and the test would
    // repeat the stale socket case.
    std::this_thread::sleep_for(300ms);  // the launch waits in the queue
    // Cuts off the queued connection and leaves the socket file in place, so the launch must
    // notice the loss and then replace the file.
    close(ending);
    auto [role, running] = later.get();
    EXPECT_EQ(role, InstanceRole::primary);
    ASSERT_TRUE(running) << "the late launch listens in the ending instance's stead";
    EXPECT_EQ(SingleInstance::start_at(socket_path(), {"next"}, "/", nullptr).first, InstanceRole::handed_over);
    ASSERT_TRUE(m_launches.wait_for(1));
    // "next" is the first launch seen: "late" became the instance itself and was not reported to
    // its own callback.
    EXPECT_EQ(m_launches.seen()[0].args, std::vector<std::string>{"next"});
}

// CPU time of the whole process so far.
std::chrono::nanoseconds process_cpu_time() {
    timespec now{};
    // This clock adds up the CPU time of all threads, so work in the listener shows while sleeping
    // threads add nothing.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// With no descriptor left, accepting a waiting peer fails again and again:
// the listener must rest between attempts rather than spin at full speed.
TEST_F(SingleInstanceTest, AcceptFailingForWantOfDescriptorsDoesNotSpin) {
    auto running = SingleInstance::start_at(socket_path(), {}, "/", m_launches.callback()).second;
    ASSERT_TRUE(running);
    // Made and connected before the limit drops, as the peer needs a descriptor of its own.
    int peer = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path().c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    // The lowest free descriptor becomes the limit: no new one can be made.
    int lowest_free = dup(0);
    ASSERT_GE(lowest_free, 0);
    close(lowest_free);
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit lowered = saved;
    // The limit is one above the highest number allowed: if 0 to 11 are taken, lowest_free is 12
    // and a limit of 12 rules out 12 itself. Only the soft limit changes, so it can be raised
    // again without special rights.
    lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const auto cpu_before = process_cpu_time();
    // This thread sleeps meanwhile, so nearly all the CPU time measured is the listener's.
    std::this_thread::sleep_for(1s);
    const auto cpu_used = process_cpu_time() - cpu_before;
    // Put back before anything is checked, since the hand-over below and later tests need new
    // descriptors.
    setrlimit(RLIMIT_NOFILE, &saved);

    // A spinning thread burns most of that second (or, on a loaded
    // machine, its whole share of it); a resting one a few attempts' worth.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(cpu_used).count(), 30) << "ms of CPU";
    // And the launch still gets through once descriptors are free again.
    close(peer);
    EXPECT_EQ(SingleInstance::start_at(socket_path(), {"later"}, "/", nullptr).first,
              InstanceRole::handed_over);
}

TEST_F(SingleInstanceTest, AnyOtherErrorRunsOnWithoutListening) {
    // A socket path inside a plain file cannot be reached or made.
    close(creat((m_folder / "file").c_str(), 0600));
    auto [role, running] = SingleInstance::start_at(m_folder / "file/app.sock", {}, "/", nullptr);
    EXPECT_EQ(role, InstanceRole::primary);
    EXPECT_FALSE(running);
}

TEST_F(SingleInstanceTest, StartFindsTheChannelInTheRuntimeFolder) {
    const char* saved = getenv("XDG_RUNTIME_DIR");
    // Copied at once, as setenv may invalidate the pointer that getenv returned.
    std::string saved_value = saved ? saved : "";
    // Works as a runtime folder only because SetUp made it private (0700).
    setenv("XDG_RUNTIME_DIR", m_folder.path().c_str(), 1);

    auto [role, running] = SingleInstance::start("io.quendo.tovaru-test", {}, "/", m_launches.callback());
    EXPECT_EQ(role, InstanceRole::primary);
    EXPECT_EQ(access((m_folder / "io_quendo_tovaru_test.sock").c_str(), F_OK), 0);
    EXPECT_EQ(SingleInstance::start("io.quendo.tovaru-test", {"x"}, "/", nullptr).first,
              InstanceRole::handed_over);
    EXPECT_TRUE(m_launches.wait_for(1));

    // The environment is shared by the whole test program. The checks above are EXPECTs, which do
    // not leave the test early, so this point is reached even when one fails.
    if (saved)
        setenv("XDG_RUNTIME_DIR", saved_value.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

// Runs `body` in a child process as another user and returns its exit
// status. The folder is opened to everyone first, so that only the check of
// the peer's uid stands between the two users.
int run_as_other_user(const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the root uid is given up, the process may no longer change
        // its groups.
        if (setresgid(kOtherUid, kOtherUid, kOtherUid) != 0 ||
            setresuid(kOtherUid, kOtherUid, kOtherUid) != 0) {
            _exit(99);
        }
        // _exit skips destructors and exit handlers, so the child does not clean up the folder and
        // socket that the parent is still using.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // 98 stands for a child ended by a signal and 99 for a failed change of user, both apart from
    // the values the body returns.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST_F(SingleInstanceTest, ALaunchOfAnotherUserIsNotTaken) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    chmod(m_folder.path().c_str(), 0777);
    auto running = SingleInstance::start_at(socket_path(), {}, "/", m_launches.callback()).second;
    ASSERT_TRUE(running);
    // Connecting to a Unix socket needs write permission on its file, so without this the file
    // mode would turn the other user away before any uid is compared.
    chmod(socket_path().c_str(), 0777);

    int status = run_as_other_user([&] {
        auto [role, listener] = SingleInstance::start_at(socket_path(), {"intruder"}, "/", nullptr);
        // 1 means the launch was accepted, 2 that the other user now listens on the channel, 0
        // that it runs on alone.
        return role == InstanceRole::handed_over ? 1 : listener ? 2 : 0;
    });
    EXPECT_EQ(status, 0) << "refused, so it runs on without taking over the channel";
    // Success here means waiting out the full time, hence the short limit.
    EXPECT_FALSE(m_launches.wait_for(1, 300ms));
}

TEST_F(SingleInstanceTest, AListenerOfAnotherUserGetsNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    chmod(m_folder.path().c_str(), 0777);
    // Two pipes keep the processes in step: the child reports on `ready` that it listens, and the
    // parent says on `done` that its own attempt is over.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t child = fork();
    if (child == 0) {
        if (setresgid(kOtherUid, kOtherUid, kOtherUid) != 0 ||
            setresuid(kOtherUid, kOtherUid, kOtherUid) != 0) {
            _exit(99);
        }
        bool launched = false;
        auto listener = SingleInstance::start_at(socket_path(), {}, "/", [&](auto) { launched = true; });
        chmod(socket_path().c_str(), 0777);
        char byte = listener.second ? 'y' : 'n';
        if (write(ready[1], &byte, 1) != 1) _exit(97);
        if (read(done[0], &byte, 1) != 1) _exit(96);
        // Ended by hand, because _exit runs no destructors and the socket file would stay behind.
        listener.second.reset();
        _exit(launched ? 1 : 0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');

    auto [role, listener] = SingleInstance::start_at(socket_path(), {"secret"}, "/", nullptr);
    EXPECT_EQ(role, InstanceRole::primary) << "we start although someone else holds the socket";
    EXPECT_FALSE(listener);

    // Sent only after the start above has returned, so the other user's listener was up during the
    // whole attempt.
    ASSERT_EQ(write(done[1], "x", 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's listener received nothing";
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

}  // namespace
}  // namespace tovaru::shell
