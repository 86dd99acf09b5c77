/*
 * Routes downloads through the DownloadHandler kept in the hooks of the web view that began them.
 * The context's "download-started" signal hangs a DownloadState on the download and connects the
 * later callbacks, which find it again through state_of. The destination callback asks the handler
 * for a path, then sets it or cancels. The failure callback only sets a flag, which the finished
 * callback turns into the reported result. Downloads from views without a handler are left to the
 * engine.
 */
#include "shell/gtk/download_hooks.h"

#include <memory>
#include <optional>

#include "shell/download_proposal.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/web_view_hooks.h"

namespace tovaru::shell::gtk {

namespace {

// Sharing the handler keeps it alive until the download is gone, even if the view and its hooks go
// first.
struct DownloadState {
    std::shared_ptr<DownloadHandler> handler;
    std::optional<Url> url;
    // WebKit emits "failed" before "finished", also after a cancel, so on_finished can rely on
    // this.
    bool failed = false;
};

DownloadState* state_of(WebKitDownload* download) {
    return static_cast<DownloadState*>(g_object_get_data(G_OBJECT(download), "tovaru-download-state"));
}

std::optional<std::string> download_folder() {
    const gchar* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (!folder || !*folder) return std::nullopt;
    return std::string(folder);
}

// The WebKitGTK 4.x API speaks file URIs for download destinations.
std::optional<std::string> engine_destination(const std::string& path) {
    GCharPtr absolute(g_canonicalize_filename(path.c_str(), nullptr));
    GCharPtr uri(g_filename_to_uri(absolute.get(), nullptr, nullptr));
    if (!uri) return std::nullopt;
    return std::string(uri.get());
}

std::optional<std::string> destination_path(WebKitDownload* download) {
    const gchar* destination = webkit_download_get_destination(download);
    if (!destination) return std::nullopt;
    GCharPtr path(g_filename_from_uri(destination, nullptr, nullptr));
    if (!path) return std::nullopt;
    return std::string(path.get());
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_filename, gpointer) {
    DownloadState* state = state_of(download);
    if (!state) return FALSE;
    if (!state->url) {
        // Without a readable URL the handler cannot decide, and the engine's
        // own choice would bypass it: the download does not happen.
        webkit_download_cancel(download);
        return TRUE;
    }
    std::string proposed = propose_download_path(
        download_folder(), suggested_filename ? suggested_filename : "",
        [](const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_EXISTS) != FALSE; });
    std::optional<std::string> destination;
    try {
        // A handler that throws leaves the destination empty, which cancels the download just like
        // a path that has no URI form.
        destination = engine_destination(state->handler->on_requested({*state->url, proposed}));
    } catch (...) {
    }
    if (!destination) {
        webkit_download_cancel(download);
        return TRUE;
    }
    // An existing file is never replaced: when the chosen name is taken
    // after all, the download fails instead of destroying the user's file.
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, destination->c_str());
    return TRUE;
}

void on_failed(WebKitDownload* download, GError*, gpointer) {
    if (DownloadState* state = state_of(download)) state->failed = true;
}

void on_finished(WebKitDownload* download, gpointer) {
    DownloadState* state = state_of(download);
    // The event needs a URL, so a download cancelled for want of one goes unreported.
    if (!state || !state->url) return;
    DownloadFinished event{*state->url, !state->failed, std::nullopt};
    if (event.success) event.final_path = destination_path(download);
    try {
        state->handler->on_finished(event);
    } catch (...) {
    }
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    WebViewHooks* hooks = hooks_of(webkit_download_get_web_view(download));
    if (!hooks || !hooks->downloads) return;
    auto* state = new DownloadState{hooks->downloads, std::nullopt, false};
    WebKitURIRequest* request = webkit_download_get_request(download);
    if (const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr) state->url = Url::parse(uri);
    // The state is freed together with the download. It is attached before the signals are
    // connected, so the callbacks can find it from the first emission.
    g_object_set_data_full(G_OBJECT(download), "tovaru-download-state", state,
                           [](gpointer data) { delete static_cast<DownloadState*>(data); });
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

}  // namespace

// Call once per context: a second connection would report each finished download twice.
void connect_download_hooks(WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace tovaru::shell::gtk
