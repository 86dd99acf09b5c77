#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/api/app_handle.h"
#include "shell/api/command.h"
#include "shell/api/shell_config.h"
#include "shell/api/window_options.h"

namespace tovaru::shell {

// A later launch reached the running instance; activation_token is the one
// its launcher gave it (empty when none).
using SecondInstanceCallback = std::function<void(AppHandlePtr, std::vector<std::string> args,
                                                  std::string cwd, ActivationToken activation_token)>;

// The user clicked one of our notifications; activation_token is the one the
// notification server sent with the click (empty when it sent none).
using NotificationClickCallback = std::function<void(AppHandlePtr, ActivationToken activation_token)>;

// Creates windows; handed to the setup hook.
class WindowFactory {
public:
    virtual ~WindowFactory() = default;
    // Returns an error description, or the empty string on success.
    virtual std::string create_window(const WindowOptions& options) = 0;
};

using SetupHook = std::function<std::string(AppHandlePtr, WindowFactory&)>;

class Application {
public:
    virtual ~Application() = default;
    // Runs the main loop until the last window closes, then exits the process.
    [[noreturn]] virtual void run() = 0;
};

// Assembles the application. Services start in registration order when the
// application is built; a second launch hands over to the running instance
// and exits(0) inside build().
class Builder {
public:
    static std::unique_ptr<Builder> create();
    virtual ~Builder() = default;

    virtual void register_single_instance(SecondInstanceCallback on_second_instance) = 0;
    virtual void register_window_state() = 0;
    virtual void register_notifications(NotificationClickCallback on_click) = 0;
    virtual void register_opener() = 0;
    virtual void set_command_handler(CommandHandler handler) = 0;
    virtual void set_setup_hook(SetupHook hook) = 0;

    // The application, or an error description.
    struct BuildResult {
        std::unique_ptr<Application> app;
        std::string error;
    };
    virtual BuildResult build(ShellConfig config) = 0;
};

}  // namespace tovaru::shell
