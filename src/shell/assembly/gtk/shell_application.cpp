#include "shell/assembly/gtk/shell_application.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdlib>

#include "base/end_process.h"
#include "base/startup_failure.h"
#include "shell/appearance/gtk/portal_appearance.h"

namespace tovaru::shell::gtk {

ShellApplication::ShellApplication(std::shared_ptr<ShellAppHandle> handle, SetupHook setup)
    : m_handle(std::move(handle)), m_setup(std::move(setup)) {}

ShellApplication::~ShellApplication() = default;

std::string ShellApplication::start_gtk(ShellConfig config, CommandHandler handler) {
    // The program name becomes the window class (X11) and app id (Wayland)
    // that desktops match with the installed desktop file.
    if (!config.identifier.empty()) g_set_prgname(config.identifier.c_str());
    if (!config.product_name.empty()) g_set_application_name(config.product_name.c_str());
    // No arguments are passed: the application reads none, GTK's included.
    if (!gtk_init_check(nullptr, nullptr)) return "GTK could not be initialised (no display available)";
    // Asks the desktop for light or dark without waiting: the answer arrives
    // while the window is being made, or later.
    follow_desktop_appearance();

    WindowTracker track;
    if (m_window_state) {
        track = [store = m_window_state.get()](GtkWindow* window, WebKitWebView* web_view, const std::string& label) {
            store->track(window, web_view, label);
        };
    }
    m_web_shell =
        std::make_unique<WebShell>(std::move(config), std::move(handler), m_handle, std::move(track));
    m_web_shell->set_on_last_window_closed([] { gtk_main_quit(); });
    return {};
}

void ShellApplication::set_up() {
    std::string error;
    try {
        if (m_setup) error = m_setup(m_handle, *m_web_shell);
    } catch (const std::exception& failure) {
        error = failure.what();
    } catch (...) {
        error = "the setup hook failed";
    }
    // The main window could not be made: the start-up failed.
    if (!error.empty()) exit_startup_failed(error);
    // With no window to close, the loop would never end on its own.
    if (m_handle->window_count() == 0) gtk_main_quit();
}

void ShellApplication::run() {
    // The hook runs once the loop is running, as its first piece of work.
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer self) -> gboolean {
            static_cast<ShellApplication*>(self)->set_up();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    // The session ends applications with SIGTERM (and a terminal with SIGHUP
    // or SIGINT); they end the loop like the last window closing, so the
    // window state is still written.
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
        g_unix_signal_add(
            signal_number,
            [](gpointer) -> gboolean {
                gtk_main_quit();
                return G_SOURCE_REMOVE;
            },
            nullptr);
    }
    gtk_main();
    // Stops the listener and removes its socket before anything else, so a
    // launch arriving from now on starts a new instance instead of being
    // taken by one whose main loop has ended and that will never show it.
    m_single_instance.reset();
    if (m_window_state) m_window_state->save();
    end_process(0);
}

}  // namespace tovaru::shell::gtk
