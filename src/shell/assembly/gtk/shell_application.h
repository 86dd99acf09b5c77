#pragma once

#include <memory>
#include <string>

#include "shell/api/builder.h"
#include "shell/assembly/gtk/shell_app_handle.h"
#include "shell/assembly/gtk/web_shell.h"
#include "shell/window/gtk/window_state_store.h"
#include "shell/instance/single_instance.h"

namespace tovaru::shell::gtk {

// The built application: the services that were started, GTK, and the web
// shell. run() owns the main loop from then on.
class ShellApplication : public Application {
public:
    ShellApplication(std::shared_ptr<ShellAppHandle> handle, SetupHook setup);
    ~ShellApplication() override;

    void set_single_instance(std::unique_ptr<SingleInstance> listener) {
        m_single_instance = std::move(listener);
    }
    void set_window_state(std::unique_ptr<WindowStateStore> store) { m_window_state = std::move(store); }

    // Initialises GTK and the web shell; an error text when that fails.
    std::string start_gtk(ShellConfig config, CommandHandler handler);

    [[noreturn]] void run() override;

private:
    void set_up();

    std::shared_ptr<ShellAppHandle> m_handle;
    SetupHook m_setup;
    std::unique_ptr<SingleInstance> m_single_instance;
    std::unique_ptr<WindowStateStore> m_window_state;
    std::unique_ptr<WebShell> m_web_shell;
};

}  // namespace tovaru::shell::gtk
