#include "shell/downloads/gtk/download_hooks.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>

#include "shell/downloads/download_failure.h"
#include "shell/downloads/download_folder.h"
#include "shell/downloads/download_progress.h"
#include "shell/downloads/download_proposal.h"
#include "shell/downloads/download_staging.h"
#include "shell/downloads/gtk/download_panel.h"
#include "shell/runtime/gtk/gobject_ptr.h"
#include "shell/web/gtk/web_view_hooks.h"

namespace tovaru::shell::gtk {

namespace {

// Docks redraw on every LauncherEntry signal and the engine reports every
// chunk that arrives: four updates a second are smooth enough for both.
constexpr std::chrono::milliseconds kUpdateInterval{250};

// All downloads of the web context, for the launcher and the tray, and the
// progress bars of the panels. Lives as long as the context.
class DownloadMonitor {
public:
    explicit DownloadMonitor(DownloadReporting reporting) : m_reporting(std::move(reporting)) {}
    ~DownloadMonitor() {
        if (m_timer) g_source_remove(m_timer);
    }
    DownloadMonitor(const DownloadMonitor&) = delete;
    DownloadMonitor& operator=(const DownloadMonitor&) = delete;

    const DownloadReporting& reporting() const { return m_reporting; }

    DownloadBatch::Id start(WebKitDownload* download) {
        const auto id = m_batch.start();
        m_live[id] = download;
        changed();
        return id;
    }

    void end(DownloadBatch::Id id) {
        m_batch.end(id);
        m_live.erase(id);
        changed();
    }

    // Something moved: the next update goes out when the throttle allows.
    void changed() {
        if (m_timer) return;
        const auto delay = m_throttle.delay_at(UpdateThrottle::Clock::now());
        if (delay.count() == 0) {
            update();
            return;
        }
        m_timer = g_timeout_add(
            static_cast<guint>(delay.count()),
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<DownloadMonitor*>(data);
                self->m_timer = 0;
                self->update();
                return G_SOURCE_REMOVE;
            },
            this);
    }

private:
    void update() {
        m_throttle.sent_at(UpdateThrottle::Clock::now());
        for (const auto& [id, download] : m_live) {
            const guint64 received = webkit_download_get_received_data_length(download);
            WebKitURIResponse* response = webkit_download_get_response(download);
            const guint64 length = response ? webkit_uri_response_get_content_length(response) : 0;
            // No length from the server: the size is unknown.
            const auto total = length > 0 ? std::optional<std::uint64_t>(length) : std::nullopt;
            m_batch.update(id, received, total);
            if (auto* panel = DownloadPanel::of(webkit_download_get_web_view(download)))
                panel->set_progress(
                    id, total ? std::optional<double>(std::min(1.0, double(received) / double(*total)))
                              : std::nullopt);
        }
        const DownloadsSummary summary{m_batch.running(), m_batch.progress()};
        if (summary == m_shown || !m_reporting.activity) return;
        m_shown = summary;
        m_reporting.activity->show_downloads(summary);
    }

    DownloadReporting m_reporting;
    DownloadBatch m_batch;
    UpdateThrottle m_throttle{kUpdateInterval};
    // Not owned: a download leaves the map when it finishes, before the
    // engine lets it go.
    std::map<DownloadBatch::Id, WebKitDownload*> m_live;
    DownloadsSummary m_shown;
    guint m_timer = 0;
};

struct DownloadState {
    DownloadMonitor* monitor = nullptr;
    std::shared_ptr<DownloadHandler> handler;
    std::optional<Url> url;
    std::string url_text;
    // Where the handler wants the file, and where the engine writes it.
    std::string destination;
    std::string staging;
    // 0 until the download is shown (once its destination is settled).
    DownloadBatch::Id id = 0;
    std::optional<DownloadFailure> failure;
};

DownloadState* state_of(WebKitDownload* download) {
    return static_cast<DownloadState*>(g_object_get_data(G_OBJECT(download), "tovaru-download-state"));
}

// A relative choice is taken relative to the current directory.
std::string absolute_path(const std::string& path) {
    GCharPtr absolute(g_canonicalize_filename(path.c_str(), nullptr));
    return absolute.get();
}

std::string base_name(const std::string& path) {
    GCharPtr name(g_path_get_basename(path.c_str()));
    return name.get();
}

// The WebKitGTK 4.x API speaks file URIs for download destinations.
std::optional<std::string> file_uri(const std::string& path) {
    GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (!uri) return std::nullopt;
    return std::string(uri.get());
}

// The name the user knows the download by: its destination's, or before
// there is one, what the server or the URL calls it.
std::string display_name(WebKitDownload* download, const DownloadState& state) {
    if (!state.destination.empty()) return base_name(state.destination);
    WebKitURIResponse* response = webkit_download_get_response(download);
    const gchar* suggested = response ? webkit_uri_response_get_suggested_filename(response) : nullptr;
    if (suggested && *suggested) return suggested;
    if (state.url) {
        const std::string name = base_name(state.url->path());
        if (!name.empty() && name != "/" && name != ".") return name;
    }
    return state.url_text;
}

// Stops a download that cannot go where it should, and says why once it
// has ended.
void refuse(WebKitDownload* download, DownloadState& state, DownloadFailure why) {
    state.failure = why;
    webkit_download_cancel(download);
}

void show_running(WebKitDownload* download, DownloadState& state) {
    state.id = state.monitor->start(download);
    auto* panel = DownloadPanel::of(webkit_download_get_web_view(download));
    if (!panel) return;
    auto held = std::shared_ptr<WebKitDownload>(WEBKIT_DOWNLOAD(g_object_ref(download)), g_object_unref);
    panel->add(state.id, base_name(state.destination), [held] { webkit_download_cancel(held.get()); });
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_filename, gpointer) {
    DownloadState* state = state_of(download);
    if (!state) return FALSE;
    if (!state->url) {
        // Without a readable URL the handler cannot decide, and the engine's
        // own choice would bypass it: the download does not happen.
        refuse(download, *state, DownloadFailure::other);
        return TRUE;
    }
    // Looked up once: the proposal and the handler look for free names in
    // the same folder, the one the download goes to.
    const auto folder = find_download_folder();
    FolderNames names(folder.value_or(""));
    std::string proposed = propose_download_path(
        folder, suggested_download_name(state->url_text, suggested_filename ? suggested_filename : ""),
        [&names](const std::string& name) { return names.taken(name); });
    try {
        state->destination = absolute_path(state->handler->on_requested({*state->url, proposed, folder}));
    } catch (...) {
        refuse(download, *state, DownloadFailure::other);
        return TRUE;
    }
    // The engine writes to a staging file of ours; see download_staging.h
    // for why it is never given a path where the user may have a file.
    auto staging = create_staging_file(state->destination);
    auto staging_uri = staging.path ? file_uri(*staging.path) : std::nullopt;
    if (!staging_uri) {
        if (staging.path) g_unlink(staging.path->c_str());
        refuse(download, *state, failure_from_errno(staging.error));
        return TRUE;
    }
    state->staging = *staging.path;
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, staging_uri->c_str());
    show_running(download, *state);
    return TRUE;
}

void on_received_data(WebKitDownload* download, guint64, gpointer) {
    if (DownloadState* state = state_of(download)) state->monitor->changed();
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
    DownloadState* state = state_of(download);
    // A refusal of ours has said why already; the engine only saw a cancel.
    if (!state || state->failure) return;
    EngineFailure engine = EngineFailure::other;
    if (error && error->domain == WEBKIT_DOWNLOAD_ERROR) {
        if (error->code == WEBKIT_DOWNLOAD_ERROR_NETWORK) engine = EngineFailure::network;
        if (error->code == WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER) engine = EngineFailure::cancelled_by_user;
        if (error->code == WEBKIT_DOWNLOAD_ERROR_DESTINATION) engine = EngineFailure::destination;
    } else if (error && error->domain == WEBKIT_NETWORK_ERROR) {
        engine = error->code == WEBKIT_NETWORK_ERROR_CANCELLED ? EngineFailure::cancelled_by_user
                                                               : EngineFailure::network;
    }
    const int folder = engine == EngineFailure::destination && !state->destination.empty()
                           ? folder_condition(GCharPtr(g_path_get_dirname(state->destination.c_str())).get())
                           : 0;
    state->failure = failure_from_engine(engine, error ? error->message : "", folder);
}

// The panel says it; the desktop says it too when the user is elsewhere.
void report_failure(WebKitDownload* download, DownloadState& state, const std::string& message,
                    DownloadFailure why) {
    WebKitWebView* web_view = webkit_download_get_web_view(download);
    if (auto* panel = DownloadPanel::of(web_view)) {
        // A download refused before it was shown gets its row now.
        panel->failed(state.id ? state.id : reinterpret_cast<std::uintptr_t>(download),
                      display_name(download, state), message);
    }
    const auto& reporting = state.monitor->reporting();
    GtkWidget* toplevel = web_view ? gtk_widget_get_toplevel(GTK_WIDGET(web_view)) : nullptr;
    const bool focused = toplevel && GTK_IS_WINDOW(toplevel) && gtk_window_is_active(GTK_WINDOW(toplevel));
    // A cancel comes from the user, who knows of it.
    if (!focused && why != DownloadFailure::cancelled && reporting.notifier)
        reporting.notifier->post(reporting.notification_title, message);
}

void on_finished(WebKitDownload* download, gpointer) {
    DownloadState* state = state_of(download);
    if (!state || !state->url) return;
    DownloadFinished event{*state->url, false, std::nullopt};
    const std::string name = display_name(download, *state);
    const auto& texts = state->monitor->reporting().texts;
    if (state->id) state->monitor->end(state->id);
    if (state->failure) {
        // Half a file is no file: nothing of it stays.
        if (!state->staging.empty()) g_unlink(state->staging.c_str());
        report_failure(download, *state, texts.failed(name, *state->failure), *state->failure);
    } else if (!state->staging.empty()) {
        // An existing file at the destination, even one that appeared while
        // the download ran, stays as it is: the download lands beside it.
        if (auto landed = move_into_place(state->staging, state->destination)) {
            event.success = true;
            event.final_path = *landed;
            if (auto* panel = DownloadPanel::of(webkit_download_get_web_view(download)))
                panel->finished(state->id, *landed);
        } else {
            // Complete, but the folder would not give it its name: it stays,
            // kept from the start-up clean-up, and the user is told where.
            keep_staging_file(state->staging);
            report_failure(download, *state, texts.kept_at(name, state->staging), DownloadFailure::other);
        }
    }
    try {
        state->handler->on_finished(event);
    } catch (...) {
    }
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer monitor) {
    WebViewHooks* hooks = hooks_of(webkit_download_get_web_view(download));
    if (!hooks || !hooks->downloads) return;
    auto* state = new DownloadState();
    state->monitor = static_cast<DownloadMonitor*>(monitor);
    state->handler = hooks->downloads;
    WebKitURIRequest* request = webkit_download_get_request(download);
    if (const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr) {
        state->url_text = uri;
        state->url = Url::parse(uri);
    }
    g_object_set_data_full(G_OBJECT(download), "tovaru-download-state", state,
                           [](gpointer data) { delete static_cast<DownloadState*>(data); });
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
    g_signal_connect(download, "received-data", G_CALLBACK(on_received_data), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

}  // namespace

void connect_download_hooks(WebKitWebContext* context, DownloadReporting reporting) {
    // A run that ended mid-download left its staging file; nothing can be
    // writing to it now, as this is the only instance and nothing has
    // started yet.
    if (auto folder = find_download_folder()) remove_stale_staging_files(*folder);
    auto* monitor = new DownloadMonitor(std::move(reporting));
    g_object_set_data_full(G_OBJECT(context), "tovaru-download-monitor", monitor,
                           [](gpointer data) { delete static_cast<DownloadMonitor*>(data); });
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), monitor);
}

}  // namespace tovaru::shell::gtk
