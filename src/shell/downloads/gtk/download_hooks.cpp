#include "shell/downloads/gtk/download_hooks.h"

#include <glib/gstdio.h>

#include <memory>
#include <optional>

#include "shell/downloads/download_folder.h"
#include "shell/downloads/download_proposal.h"
#include "shell/downloads/download_staging.h"
#include "shell/runtime/gtk/gobject_ptr.h"
#include "shell/web/gtk/web_view_hooks.h"

namespace tovaru::shell::gtk {

namespace {

struct DownloadState {
    std::shared_ptr<DownloadHandler> handler;
    std::optional<Url> url;
    std::string url_text;
    bool failed = false;
    // Where the handler wants the file, and where the engine writes it.
    std::string destination;
    std::string staging;
};

DownloadState* state_of(WebKitDownload* download) {
    return static_cast<DownloadState*>(g_object_get_data(G_OBJECT(download), "tovaru-download-state"));
}

// A relative choice is taken relative to the current directory.
std::string absolute_path(const std::string& path) {
    GCharPtr absolute(g_canonicalize_filename(path.c_str(), nullptr));
    return absolute.get();
}

// The WebKitGTK 4.x API speaks file URIs for download destinations.
std::optional<std::string> file_uri(const std::string& path) {
    GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (!uri) return std::nullopt;
    return std::string(uri.get());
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
    // The same folder as the handler's, so that the names proposed as free
    // are free where the download goes.
    const auto folder = find_download_folder();
    FolderNames names(folder.value_or(""));
    std::string proposed = propose_download_path(
        folder, suggested_download_name(state->url_text, suggested_filename ? suggested_filename : ""),
        [&names](const std::string& name) { return names.taken(name); });
    try {
        state->destination = absolute_path(state->handler->on_requested({*state->url, proposed}));
    } catch (...) {
        webkit_download_cancel(download);
        return TRUE;
    }
    // The engine writes to a staging file of ours; see download_staging.h
    // for why it is never given a path where the user may have a file.
    auto staging = create_staging_file(state->destination);
    auto staging_uri = staging ? file_uri(*staging) : std::nullopt;
    if (!staging_uri) {
        webkit_download_cancel(download);
        return TRUE;
    }
    state->staging = *staging;
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, staging_uri->c_str());
    return TRUE;
}

void on_failed(WebKitDownload* download, GError*, gpointer) {
    if (DownloadState* state = state_of(download)) state->failed = true;
}

void on_finished(WebKitDownload* download, gpointer) {
    DownloadState* state = state_of(download);
    if (!state || !state->url) return;
    DownloadFinished event{*state->url, false, std::nullopt};
    if (!state->staging.empty()) {
        // An existing file at the destination, even one that appeared while
        // the download ran, stays as it is: the download lands beside it.
        if (state->failed) {
            g_unlink(state->staging.c_str());
        } else if (auto landed = move_into_place(state->staging, state->destination)) {
            event.success = true;
            event.final_path = *landed;
        }
    }
    try {
        state->handler->on_finished(event);
    } catch (...) {
    }
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    WebViewHooks* hooks = hooks_of(webkit_download_get_web_view(download));
    if (!hooks || !hooks->downloads) return;
    auto* state = new DownloadState();
    state->handler = hooks->downloads;
    WebKitURIRequest* request = webkit_download_get_request(download);
    if (const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr) {
        state->url_text = uri;
        state->url = Url::parse(uri);
    }
    g_object_set_data_full(G_OBJECT(download), "tovaru-download-state", state,
                           [](gpointer data) { delete static_cast<DownloadState*>(data); });
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

}  // namespace

void connect_download_hooks(WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace tovaru::shell::gtk
