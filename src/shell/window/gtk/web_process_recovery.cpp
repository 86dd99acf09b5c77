#include "shell/window/gtk/web_process_recovery.h"

#include "shell/window/crash_loop_guard.h"

namespace tovaru::shell::gtk {

namespace {

struct Recovery {
    std::string first_page;
    std::string stopped_page;
    CrashLoopGuard guard;
};

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    // Ended on purpose by our own call: nothing to recover.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    // A crash and running out of memory count the same: either, on every
    // load, is a loop.
    auto* recovery = static_cast<Recovery*>(data);
    if (recovery->guard.on_termination() == CrashLoopGuard::Verdict::reload) {
        // An empty view would never fill again by itself; the first page
        // finds its way back to the service as it does at launch.
        webkit_web_view_load_uri(view, recovery->first_page.c_str());
    } else if (!recovery->stopped_page.empty()) {
        webkit_web_view_load_uri(view, recovery->stopped_page.c_str());
    }
}

}  // namespace

void recover_when_web_process_ends(WebKitWebView* web_view, const std::string& first_page,
                                   const std::string& stopped_page) {
    g_signal_connect_data(
        web_view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
        new Recovery{first_page, stopped_page, CrashLoopGuard()},
        [](gpointer data, GClosure*) { delete static_cast<Recovery*>(data); }, GConnectFlags(0));
}

}  // namespace tovaru::shell::gtk
