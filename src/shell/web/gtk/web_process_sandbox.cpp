#include "shell/web/gtk/web_process_sandbox.h"

#include <fcntl.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "shell/glib/gobject_ptr.h"
#include "shell/web/sandbox_check.h"

namespace tovaru::shell::gtk {

namespace {

// The first line of a tool's complaint, for the one line we print.
std::string first_line(const gchar* text) {
    if (!text) return {};
    std::string line(text);
    line = line.substr(0, line.find('\n'));
    return line;
}

// The sandboxed web process draws through the same display server as the
// app, but sees only what the engine binds in for it: on X11 see
// x11_display_obstacle, on Wayland WAYLAND_DISPLAY taken as a name in the
// runtime folder. Without it the web process dies at its start, and the
// engine takes the app down with it.
std::optional<std::string> display_obstacle() {
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display)) {
        return x11_display_obstacle(g_getenv("DISPLAY"), [](const std::string& socket) {
            return g_file_test(socket.c_str(), G_FILE_TEST_EXISTS) != FALSE;
        });
    }
    if (display && GDK_IS_WAYLAND_DISPLAY(display)) {
        const gchar* name = g_getenv("WAYLAND_DISPLAY");
        if (!name) name = "wayland-0";
        if (std::strchr(name, '/')) return "WAYLAND_DISPLAY is a path, not a name in the runtime folder";
        GCharPtr socket(g_build_filename(g_get_user_runtime_dir(), name, nullptr));
        if (!g_file_test(socket.get(), G_FILE_TEST_EXISTS))
            return std::string("the Wayland socket ") + socket.get() + " is missing";
    }
    return std::nullopt;
}

// A system-call filter that lets every call through: the trial needs the
// kernel to accept a filter from bubblewrap, as it must accept the engine's,
// and nothing more.
constexpr sock_filter kAllowEverything[] = {BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)};

// A pipe whose reading end holds the filter, or -1.
int filter_to_read() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -1;
    const bool written = write(ends[1], kAllowEverything, sizeof kAllowEverything) == sizeof kAllowEverything;
    close(ends[1]);
    if (!written) {
        close(ends[0]);
        return -1;
    }
    return ends[0];
}

// Bubblewrap run as the engine will run it: every namespace its sandbox
// uses (the test the engine itself makes only inside containers) and a
// system-call filter handed over on a descriptor. Where the kernel refuses
// new filters (some containers' own filters, a security module) the
// namespaces alone work, and the engine would abort at its first page
// ("prctl(PR_SET_SECCOMP): Operation not permitted").
BubblewrapTrial try_bubblewrap() {
    constexpr int kFilterDescriptor = 3;
    const int filter = filter_to_read();
    if (filter < 0) return {BubblewrapTrial::Outcome::could_not_start, "no pipe for its system-call filter"};
    GObjectPtr<GSubprocessLauncher> launcher(g_subprocess_launcher_new(
        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_PIPE)));
    g_subprocess_launcher_take_fd(launcher.get(), filter, kFilterDescriptor);
    const std::string descriptor = std::to_string(kFilterDescriptor);
    const gchar* argv[] = {kBubblewrapPath,
                           "--ro-bind",
                           "/",
                           "/",
                           "--proc",
                           "/proc",
                           "--dev",
                           "/dev",
                           "--unshare-all",
                           "--seccomp",
                           descriptor.c_str(),
                           "true",
                           nullptr};
    GError* error = nullptr;
    GObjectPtr<GSubprocess> trial(g_subprocess_launcher_spawnv(launcher.get(), argv, &error));
    GErrorPtr owned_error(error);
    if (!trial) return {BubblewrapTrial::Outcome::could_not_start, owned_error->message};
    gchar* complaint = nullptr;
    g_subprocess_communicate_utf8(trial.get(), nullptr, nullptr, nullptr, &complaint, nullptr);
    GCharPtr owned_complaint(complaint);
    if (g_subprocess_get_successful(trial.get())) return {};
    return {BubblewrapTrial::Outcome::refused, first_line(owned_complaint.get())};
}

std::optional<std::string> machine_obstacle() {
    return sandbox_obstacle({
        .variable = [](const char* name) -> std::optional<std::string> {
            const gchar* value = g_getenv(name);
            return value ? std::optional<std::string>(value) : std::nullopt;
        },
        .is_executable =
            [](const char* path) { return g_file_test(path, G_FILE_TEST_IS_EXECUTABLE) != FALSE; },
        .display_obstacle = display_obstacle,
        .try_bubblewrap = try_bubblewrap,
    });
}

}  // namespace

void confine_web_processes(WebKitWebContext* context) {
    // One test per process; the answer does not change while it runs.
    static const std::optional<std::string> obstacle = [] {
        auto found = machine_obstacle();
        if (found) std::fprintf(stderr, "tovaru: web pages run without a sandbox (%s)\n", found->c_str());
        return found;
    }();
    if (!obstacle) webkit_web_context_set_sandbox_enabled(context, TRUE);
}

}  // namespace tovaru::shell::gtk
