#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/instance/launch_message.h"

namespace tovaru::shell {

enum class InstanceRole { primary, handed_over };

using LaunchCallback = std::function<void(LaunchMessage launch)>;

// Keeps one running instance per application identifier and user. The first
// launch listens on a per-user Unix socket; a later launch hands its arguments,
// working directory and activation token over that socket and ends. Owns the listening socket
// and its worker thread; destroying it stops the worker and removes the
// socket.
class SingleInstance {
public:
    // Tries to hand args, cwd and activation_token (may be empty) to a
    // running instance of `identifier`.
    // handed_over: the running instance acknowledged them; the caller must
    // exit(0). primary: this process runs on; the pointer is the listener,
    // which calls on_launch on its worker thread once per later launch, or
    // nullptr when no channel could be set up (the process then runs as an
    // ordinary instance that nobody can hand over to).
    static std::pair<InstanceRole, std::unique_ptr<SingleInstance>> start(
        const std::string& identifier, const std::vector<std::string>& args, const std::string& cwd,
        LaunchCallback on_launch, const ActivationToken& activation_token = {});

    // The same on a socket path that the caller resolved itself (tests use
    // folders of their own). The folder must already be private to the user.
    static std::pair<InstanceRole, std::unique_ptr<SingleInstance>> start_at(
        const std::string& socket_path, const std::vector<std::string>& args, const std::string& cwd,
        LaunchCallback on_launch, const ActivationToken& activation_token = {});

    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

private:
    struct Listener;
    explicit SingleInstance(std::unique_ptr<Listener> listener);
    std::unique_ptr<Listener> m_listener;
};

}  // namespace tovaru::shell
