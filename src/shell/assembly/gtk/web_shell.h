#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/api/builder.h"
#include "shell/assembly/gtk/shell_app_handle.h"
#include "shell/downloads/failure_notices.h"
#include "shell/downloads/finished_notices.h"
#include "shell/glib/gobject_ptr.h"
#include "shell/web/gtk/command_scheme.h"

namespace tovaru::shell::gtk {

// Told about each new window before it is first shown (the window-state
// store restores and then follows it, with its page's zoom).
using WindowTracker = std::function<void(GtkWindow* window, WebKitWebView* web_view, const std::string& label)>;

// The web side of the shell: one web context with the asset and command
// schemes, and the windows made on it. GTK must be initialised first; lives
// on the main thread for the rest of the process.
class WebShell : public WindowFactory {
public:
    WebShell(ShellConfig config, CommandHandler handler, std::shared_ptr<ShellAppHandle> app,
             WindowTracker track);
    WebShell(const WebShell&) = delete;
    WebShell& operator=(const WebShell&) = delete;

    std::string create_window(const WindowOptions& options) override;

    const std::shared_ptr<ShellAppHandle>& app() const { return m_app; }
    // Called on the main thread once the last window has been destroyed.
    void set_on_last_window_closed(std::function<void()> callback) { m_on_last_closed = std::move(callback); }

private:
    // Takes the window off the application's list when GTK destroys it.
    void follow_destruction(GtkWindow* window, const std::shared_ptr<WebViewWindow>& shell_window);
    void window_destroyed(const std::string& label);

    ShellConfig m_config;
    std::shared_ptr<ShellAppHandle> m_app;
    CommandBridge m_bridge;
    std::unique_ptr<FailureNotices> m_failure_notices;
    std::unique_ptr<FinishedNotices> m_finished_notices;
    WindowTracker m_track;
    std::function<void()> m_on_last_closed;
    GObjectPtr<WebKitWebContext> m_context;
};

}  // namespace tovaru::shell::gtk
