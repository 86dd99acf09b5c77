#include "shell/web/gtk/web_process_sandbox.h"

#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "shell/runtime/gtk/gobject_ptr.h"

namespace tovaru::shell::gtk {

namespace {

// Where Debian's WebKitGTK runs them from: the engine has these paths built
// in and does not look them up on PATH, so they are what must work.
constexpr const char* kBubblewrap = "/usr/bin/bwrap";
constexpr const char* kDBusProxy = "/usr/bin/xdg-dbus-proxy";

// The first line of a tool's complaint, for the one line we print.
std::string first_line(const gchar* text) {
    if (!text) return {};
    std::string line(text);
    line = line.substr(0, line.find('\n'));
    return line;
}

// The sandboxed web process draws through the same display server as the
// app, but sees only the socket the engine binds in for it: on X11 the local
// socket of DISPLAY ":N" (its network is its own, so the abstract socket and
// TCP are out of reach), on Wayland WAYLAND_DISPLAY taken as a name in the
// runtime folder. Without that socket the web process dies at its start,
// and the engine takes the app down with it.
std::optional<std::string> display_obstacle() {
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display)) {
        const gchar* name = g_getenv("DISPLAY");
        if (!name || name[0] != ':' || !g_ascii_isdigit(name[1]))
            return "the X display is not a local one (DISPLAY=" + std::string(name ? name : "") + ")";
        const std::string number(name + 1, name + 1 + std::strspn(name + 1, "0123456789"));
        const std::string socket = "/tmp/.X11-unix/X" + number;
        if (!g_file_test(socket.c_str(), G_FILE_TEST_EXISTS)) return "the X server has no socket " + socket;
    } else if (display && GDK_IS_WAYLAND_DISPLAY(display)) {
        const gchar* name = g_getenv("WAYLAND_DISPLAY");
        if (!name) name = "wayland-0";
        if (std::strchr(name, '/')) return "WAYLAND_DISPLAY is a path, not a name in the runtime folder";
        GCharPtr socket(g_build_filename(g_get_user_runtime_dir(), name, nullptr));
        if (!g_file_test(socket.get(), G_FILE_TEST_EXISTS))
            return std::string("the Wayland socket ") + socket.get() + " is missing";
    }
    return std::nullopt;
}

// Why the sandbox cannot start here, or nothing when it can.
std::optional<std::string> sandbox_obstacle() {
    // The engine's own switch for debugging: it then ignores our request, so
    // the user's setting is what we report.
    const gchar* disabled = g_getenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS");
    if (disabled && std::strcmp(disabled, "0") != 0) return "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS is set";
    if (!g_file_test(kBubblewrap, G_FILE_TEST_IS_EXECUTABLE)) return std::string(kBubblewrap) + " is missing";
    if (!g_file_test(kDBusProxy, G_FILE_TEST_IS_EXECUTABLE)) return std::string(kDBusProxy) + " is missing";
    if (auto obstacle = display_obstacle()) return obstacle;

    // The test the engine itself makes before it trusts bubblewrap inside a
    // container: every namespace its sandbox uses, with nothing mapped in.
    // Elsewhere the engine does not test, and a failure (user namespaces
    // turned off, or refused by a security module) ends the app.
    const gchar* argv[] = {kBubblewrap, "--ro-bind",     "/",    "/",    "--proc", "/proc", "--dev",
                           "/dev",      "--unshare-all", "true", nullptr};
    gchar* complaint = nullptr;
    gint status = 0;
    GError* error = nullptr;
    const gboolean ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL,
                                      nullptr, nullptr, nullptr, &complaint, &status, &error);
    GCharPtr owned_complaint(complaint);
    GErrorPtr owned_error(error);
    if (!ran) return std::string(kBubblewrap) + " cannot run: " + owned_error->message;
    if (!g_spawn_check_wait_status(status, nullptr)) {
        const std::string why = first_line(owned_complaint.get());
        return "bubblewrap cannot make its namespaces here" + (why.empty() ? std::string() : ": " + why);
    }
    return std::nullopt;
}

}  // namespace

void confine_web_processes(WebKitWebContext* context) {
    // One test per process; the answer does not change while it runs.
    static const std::optional<std::string> obstacle = [] {
        auto found = sandbox_obstacle();
        if (found) std::fprintf(stderr, "tovaru: web pages run without a sandbox (%s)\n", found->c_str());
        return found;
    }();
    if (!obstacle) webkit_web_context_set_sandbox_enabled(context, TRUE);
}

}  // namespace tovaru::shell::gtk
