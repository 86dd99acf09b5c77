#include "shell/desktop_integration/gtk/gio_opener.h"

#include <gtk/gtk.h>

#include <memory>

#include "base/launch_environment.h"
#include "shell/glib/gobject_ptr.h"
#include "shell/glib/main_thread.h"

namespace tovaru::shell::gtk {

namespace {

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Opener::Done> done(static_cast<Opener::Done*>(data));
    GError* error = nullptr;
    bool opened = g_app_info_launch_default_for_uri_finish(result, &error);
    g_clear_error(&error);
    try {
        (*done)(opened ? OpenResult::opened : OpenResult::failed);
    } catch (...) {
        // No exception may unwind into GLib.
    }
}

}  // namespace

void GioOpener::open_url(const std::string& url, Done done) {
    run_on_main_thread([url, done = std::move(done)]() mutable {
        // With a display, the launch carries a startup-notification id, so
        // the desktop lets the browser come to the front.
        GdkDisplay* display = gdk_display_get_default();
        GObjectPtr<GAppLaunchContext> context(
            display ? G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display))
                    : g_app_launch_context_new());
        // The browser runs in the user's environment, not in the one the app
        // set up for its own libraries.
        for (const auto& variable : user_variables_for_launched_programs()) {
            if (variable.value)
                g_app_launch_context_setenv(context.get(), variable.name.c_str(), variable.value->c_str());
            else
                g_app_launch_context_unsetenv(context.get(), variable.name.c_str());
        }
        if (!done) {
            g_app_info_launch_default_for_uri_async(url.c_str(), context.get(), nullptr, nullptr, nullptr);
            return;
        }
        g_app_info_launch_default_for_uri_async(url.c_str(), context.get(), nullptr, on_launched,
                                                new Done(std::move(done)));
    });
}

}  // namespace tovaru::shell::gtk
