#include "shell/downloads/gtk/download_signals.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "shell/downloads/download_failure.h"
#include "shell/downloads/download_folder.h"
#include "shell/downloads/download_progress.h"
#include "shell/downloads/download_proposal.h"
#include "shell/downloads/download_staging.h"
#include "shell/downloads/part_file_hold.h"
#include "shell/glib/gobject_ptr.h"
#include "shell/glib/signal_connect.h"
#include "shell/glib/timer.h"
#include "shell/web/gtk/view_callbacks.h"

namespace tovaru::shell::gtk {

namespace {

// Docks redraw on every LauncherEntry signal and the engine reports every
// chunk that arrives: four updates a second are smooth enough for both.
constexpr std::chrono::milliseconds kUpdateInterval{250};

struct DownloadRun;
gboolean settle_destination(WebKitDownload* download, DownloadRun& state, const std::string& suggested);
void refuse(WebKitDownload* download, DownloadRun& state, DownloadFailure why);
std::uint64_t page_of(const DownloadRun& state);
bool ended(const DownloadRun& state);

// A download that waits for the user's answer, in decide-destination.
struct HeldDownload {
    GObjectPtr<WebKitDownload> download;
    DownloadRun* state;
    std::string suggested;
};

// What waits for the user's answer about a window's current page (the
// last one the user made), and the answer once given.
struct PageDownloads {
    std::uint64_t page = 0;
    // The user has started to leave the page.
    bool left = false;
    std::optional<bool> answer;
    std::vector<HeldDownload> held;
};

// The view a question was asked for, held weakly: a message in the bar
// never keeps a view alive.
using WeakView = std::shared_ptr<GWeakRef>;

WeakView weak_view(WebKitWebView* web_view) {
    auto* weak = g_new0(GWeakRef, 1);
    g_weak_ref_init(weak, web_view);
    return WeakView(weak, [](GWeakRef* ref) {
        g_weak_ref_clear(ref);
        g_free(ref);
    });
}

// Reports the web context's downloads into the application's list, and
// publishes their bytes at most kUpdateInterval apart. Lives as long as the
// context.
class DownloadReporter {
public:
    explicit DownloadReporter(DownloadReporting reporting) : m_reporting(std::move(reporting)) {}
    DownloadReporter(const DownloadReporter&) = delete;
    DownloadReporter& operator=(const DownloadReporter&) = delete;

    DownloadList& list() { return *m_reporting.list; }
    // A download of one of the context's views has started.
    void download_started(WebKitDownload* download);
    const DownloadTexts& texts() const { return m_reporting.texts; }

    // The consent's verdict on a download of `view`, whose window shows the
    // page the user made as its number `page`. A page the user left drops
    // what it left waiting.
    UserConsent::Download admit(ViewState& view, const std::string& uri) {
        const std::string& window = view.callbacks().label;
        PageDownloads& downloads = m_pages[window];
        if (downloads.page != view.user_pages) {
            auto held = std::move(downloads.held);
            downloads = PageDownloads();
            downloads.page = view.user_pages;
            for (HeldDownload& waiting : held)
                refuse(waiting.download.get(), *waiting.state, DownloadFailure::cancelled);
        }
        const UserConsent::Download verdict = view.consent.download_requested(uri);
        if (verdict == UserConsent::Download::hold_and_ask) ask(view, downloads.page);
        if (verdict == UserConsent::Download::hold || verdict == UserConsent::Download::hold_and_ask) watch(view);
        return verdict;
    }

    // A held download has reached the point where its file would be made.
    void hold(const std::string& window, HeldDownload held) {
        PageDownloads& downloads = m_pages[window];
        if (downloads.left || page_of(*held.state) != downloads.page) {
            // Its page was left before it came this far.
            refuse(held.download.get(), *held.state, DownloadFailure::cancelled);
            return;
        }
        downloads.held.push_back(std::move(held));
        if (downloads.answer) release(downloads);
    }

private:
    // Held downloads keep their connections open, which the page the user
    // goes to next may need: they end as soon as the user leaves the page,
    // each with a row that says it was cancelled. A load the page started
    // is known to be the user's only once the engine names its URL, so a
    // page of the user's that has committed ends them too.
    void watch(ViewState& view) {
        if (!m_watched.insert(view.web_view()).second) return;
        connect_with_emitter<&DownloadReporter::view_load_changed>(view.web_view(), "load-changed", this);
        connect_with_emitter<&DownloadReporter::view_destroyed>(view.web_view(), "destroy", this);
    }

    // The user started to leave the page (a load they made), or a page
    // they made has come in (a clicked link is known to be theirs only then).
    void view_load_changed(WebKitWebView* web_view, WebKitLoadEvent event) {
        const ViewState* state = ViewState::of(web_view);
        if (!state) return;
        const std::string& window = state->callbacks().label;
        if ((event == WEBKIT_LOAD_STARTED && state->provisional_user_made) ||
            (event == WEBKIT_LOAD_COMMITTED && page_changed(window, *state)))
            page_left(window);
    }

    void view_destroyed(WebKitWebView* web_view) { m_watched.erase(web_view); }

    bool page_changed(const std::string& window, const ViewState& view) const {
        auto found = m_pages.find(window);
        return found != m_pages.end() && found->second.page != view.user_pages;
    }

    void page_left(const std::string& window) {
        auto found = m_pages.find(window);
        if (found == m_pages.end()) return;
        found->second.left = true;
        auto held = std::move(found->second.held);
        found->second.held.clear();
        for (HeldDownload& waiting : held) refuse(waiting.download.get(), *waiting.state, DownloadFailure::cancelled);
    }

    void ask(ViewState& view, std::uint64_t page) {
        if (!m_reporting.ask) return;
        const DownloadTexts& words = texts();
        const std::string window = view.callbacks().label;
        auto answer = [this, window, page, weak = weak_view(view.web_view())](bool allow) {
            auto found = m_pages.find(window);
            // An answer for a page that has been left has nothing to answer.
            if (found == m_pages.end() || found->second.page != page) return;
            const std::size_t waiting =
                std::count_if(found->second.held.begin(), found->second.held.end(),
                              [](const HeldDownload& held) { return !ended(*held.state); });
            GObjectPtr<WebKitWebView> web_view{static_cast<WebKitWebView*>(g_weak_ref_get(weak.get()))};
            ViewState* state = web_view ? ViewState::of(web_view.get()) : nullptr;
            if (!state) return;
            state->consent.answer_downloads(allow);
            found->second.answer = allow;
            release(found->second);
            // Their rows say it one by one, without a voice; the press
            // says it once for all of them.
            if (!allow && waiting > 0 && m_reporting.announce)
                m_reporting.announce(window, texts().blocked(waiting));
        };
        // It waits behind any message shown over it until it is answered.
        m_reporting.ask(window, WindowMessage{MessageKind::warning,
                                              words.several_files,
                                              {{words.allow, [answer] { answer(true); }},
                                               {words.block, [answer] { answer(false); }}},
                                              "downloads"});
    }

    void release(PageDownloads& downloads) {
        auto held = std::move(downloads.held);
        downloads.held.clear();
        for (HeldDownload& waiting : held) {
            // Cancelled from its row while it waited: there is nothing to let go.
            if (ended(*waiting.state)) continue;
            if (*downloads.answer)
                settle_destination(waiting.download.get(), *waiting.state, waiting.suggested);
            else
                refuse(waiting.download.get(), *waiting.state, DownloadFailure::blocked);
        }
    }

public:

    // Something moved: the next publication goes out when the throttle allows.
    void changed() {
        if (m_timer.is_running()) return;
        const auto delay = m_throttle.delay_at(UpdateThrottle::Clock::now());
        if (delay.count() == 0) {
            publish();
            return;
        }
        m_timer.start_once(delay, [this] { publish(); });
    }

private:
    void publish() {
        m_throttle.sent_at(UpdateThrottle::Clock::now());
        list().publish_progress();
    }

    DownloadReporting m_reporting;
    UpdateThrottle m_throttle{kUpdateInterval};
    Timer m_timer;
    std::map<std::string, PageDownloads> m_pages;
    std::set<WebKitWebView*> m_watched;
};

struct DownloadRun {
    // The download's handlers; the state goes with the last of them.
    gboolean decide_destination(gchar* suggested_filename);
    void created_destination(gchar* destination);
    void received_data(guint64 length);
    void failed(GError* error);
    void finished();

    // The download whose handlers own this state.
    WebKitDownload* download = nullptr;
    DownloadReporter* reporter = nullptr;
    // The window whose page started the download.
    std::string window;
    std::shared_ptr<DownloadHandler> handler;
    std::optional<Url> url;
    std::string url_text;
    // Where the handler wants the file, and where the engine writes it.
    std::string destination;
    std::string staging;
    // The download's part files, locked and marked as ours while it runs,
    // so that no start-up clean-up (of another instance sharing the folder)
    // takes them for a killed run's.
    PartFileHold part_files;
    // 0 until the download is listed: once its destination is settled, or
    // from its start when it waits for the user's answer.
    Download::Id id = 0;
    std::optional<DownloadFailure> failure;
    // Waits for the user's answer before it gets a file, on the window's
    // page of this number.
    bool held = false;
    std::uint64_t page = 0;
    // Refused before it was held, by the user's Block for its page: it ends
    // without a trace, not even a row saying it was cancelled, since the
    // user's answer was what ended it.
    bool silent = false;
    // The engine has reported its end.
    bool engine_ended = false;
};

bool ended(const DownloadRun& state) { return state.engine_ended; }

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
std::string display_name(WebKitDownload* download, const DownloadRun& state) {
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
void refuse(WebKitDownload* download, DownloadRun& state, DownloadFailure why) {
    if (state.engine_ended) return;
    state.failure = why;
    webkit_download_cancel(download);
}

// What the list runs to stop the download. The list may outlive the
// download: the cancel holds a weak reference.
std::function<void()> cancel_of(WebKitDownload* download) {
    auto* weak = g_new0(GWeakRef, 1);
    g_weak_ref_init(weak, download);
    auto held = std::shared_ptr<GWeakRef>(weak, [](GWeakRef* ref) {
        g_weak_ref_clear(ref);
        g_free(ref);
    });
    return [held] {
        if (GObjectPtr<WebKitDownload> still{static_cast<WebKitDownload*>(g_weak_ref_get(held.get()))})
            webkit_download_cancel(still.get());
    };
}

void list_running(WebKitDownload* download, DownloadRun& state) {
    DownloadList& list = state.reporter->list();
    // One that waited for the user's answer runs on as the row it had.
    if (state.id)
        list.allowed(state.id, base_name(state.destination), cancel_of(download));
    else
        state.id = list.start(state.window, base_name(state.destination), cancel_of(download));
}

std::uint64_t page_of(const DownloadRun& state) { return state.page; }

void drop_silently(WebKitDownload* download, DownloadRun& state) {
    state.silent = true;
    webkit_download_cancel(download);
}

gboolean DownloadRun::decide_destination(gchar* suggested_filename) {
    const std::string suggested = suggested_filename ? suggested_filename : "";
    if (held && url) {
        // The response names the file now; its row says it.
        reporter->list().rename_waiting(id, display_name(download, *this));
        // Answered later: the engine waits for the destination (since
        // WebKitGTK 2.40) and nothing is written meanwhile.
        reporter->hold(window, {retain(download), this, suggested});
        return TRUE;
    }
    return settle_destination(download, *this, suggested);
}

gboolean settle_destination(WebKitDownload* download, DownloadRun& held_state, const std::string& suggested) {
    DownloadRun* state = &held_state;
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
        folder, suggested_download_name(state->url_text, suggested),
        [&names](const std::string& name) { return names.taken(name); });
    try {
        state->destination =
            absolute_path(state->handler->on_requested({*state->url, proposed, folder, &names}));
    } catch (...) {
        refuse(download, *state, DownloadFailure::other);
        return TRUE;
    }
    // The engine writes to a staging file of ours; see download_staging.h
    // for why it is never given a path where the user may have a file.
    auto staging = create_staging_file(state->destination);
    auto staging_uri = staging.path ? file_uri(*staging.path) : std::nullopt;
    if (!staging_uri) {
        if (staging.path) {
            g_unlink(staging.path->c_str());
            remove_staging_lock_file(*staging.path);
        }
        refuse(download, *state, failure_from_errno(staging.error));
        return TRUE;
    }
    state->staging = *staging.path;
    state->part_files = std::move(staging.hold);
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, staging_uri->c_str());
    list_running(download, *state);
    return TRUE;
}

// The engine has made its files: it replaced the staging file with a new
// one (GIO writes a replacement beside it and renames it over), and writes
// the data into its own part file, which it moves onto the staging name at
// the end. Neither is the file held so far, so both are held now. Until this
// moment they carry no lock and no mark of their own; the download's lock
// file, held since before they appeared, keeps any clean-up away from them.
void DownloadRun::created_destination(gchar*) {
    if (staging.empty()) return;
    part_files.hold(staging);
    part_files.hold(engine_part_file(staging));
}

void DownloadRun::received_data(guint64) {
    if (!id) return;
    const guint64 received = webkit_download_get_received_data_length(download);
    WebKitURIResponse* response = webkit_download_get_response(download);
    const guint64 length = response ? webkit_uri_response_get_content_length(response) : 0;
    // No length from the server: the size is unknown.
    const auto total = length > 0 ? std::optional<std::uint64_t>(length) : std::nullopt;
    reporter->list().progress(id, received, total);
    reporter->changed();
}

void DownloadRun::failed(GError* error) {
    // A refusal of ours has said why already; the engine only saw a cancel.
    if (failure) return;
    EngineFailure engine = EngineFailure::other;
    if (error && error->domain == WEBKIT_DOWNLOAD_ERROR) {
        if (error->code == WEBKIT_DOWNLOAD_ERROR_NETWORK) engine = EngineFailure::network;
        if (error->code == WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER) engine = EngineFailure::cancelled_by_user;
        if (error->code == WEBKIT_DOWNLOAD_ERROR_DESTINATION) engine = EngineFailure::destination;
    } else if (error && error->domain == WEBKIT_NETWORK_ERROR) {
        engine = error->code == WEBKIT_NETWORK_ERROR_CANCELLED ? EngineFailure::cancelled_by_user
                                                               : EngineFailure::network;
    }
    const int folder = engine == EngineFailure::destination && !destination.empty()
                           ? folder_condition(GCharPtr(g_path_get_dirname(destination.c_str())).get())
                           : 0;
    failure = failure_from_engine(engine, error ? error->message : "", folder);
}

// Once the download's files are in place, deleted or kept, its lock file
// goes, and then the locks.
void let_go_of_staging(DownloadRun& state) {
    if (!state.staging.empty()) remove_staging_lock_file(state.staging);
    state.part_files.release();
}

void DownloadRun::finished() {
    engine_ended = true;
    if (!url) return;
    DownloadFinished event{*url, false, std::nullopt};
    const std::string name = display_name(download, *this);
    DownloadList& list = reporter->list();
    const DownloadTexts& texts = reporter->texts();
    // What stays in the folder from here on is not a part file of a running
    // download: a finished file, or one kept after a failed move.
    part_files.unmark();
    if (silent) {
        // Refused before it had a file: nobody hears of it.
        if (!staging.empty()) g_unlink(staging.c_str());
        let_go_of_staging(*this);
        return;
    }
    if (failure) {
        // Half a file is no file: nothing of it stays.
        if (!staging.empty()) g_unlink(staging.c_str());
        list.failed(id, window, name, *failure, texts.failed(name, *failure));
    } else if (!staging.empty()) {
        // An existing file at the destination, even one that appeared while
        // the download ran, stays as it is: the download lands beside it.
        if (auto landed = move_into_place(staging, destination)) {
            // The handler is not told the path: it would show every finished
            // file in the file manager, a window per file for a page that
            // downloads many. The panel shows it on request.
            event.success = true;
            list.finished(id, *landed);
        } else {
            // Complete, but the folder would not give it its name: it stays,
            // kept from the start-up clean-up, and the user is told where.
            keep_staging_file(staging);
            list.failed(id, window, name, DownloadFailure::other, texts.kept_at(name, staging));
        }
    }
    let_go_of_staging(*this);
    reporter->changed();
    try {
        handler->on_finished(event);
    } catch (...) {
    }
}

// Asks the consent; a refused download is cancelled at once.
bool held_for_answer(WebKitDownload* download, DownloadRun& state) {
    ViewState* view = ViewState::of(webkit_download_get_web_view(download));
    if (!view) return false;
    state.page = view->user_pages;
    switch (state.reporter->admit(*view, state.url_text)) {
        case UserConsent::Download::proceed:
            return false;
        case UserConsent::Download::hold:
        case UserConsent::Download::hold_and_ask:
            return true;
        case UserConsent::Download::refuse:
            drop_silently(download, state);
            return false;
    }
    return false;
}

void DownloadReporter::download_started(WebKitDownload* download) {
    const ViewCallbacks* callbacks = callbacks_of(webkit_download_get_web_view(download));
    if (!callbacks || !callbacks->downloads) return;
    auto owned = std::make_unique<DownloadRun>();
    DownloadRun* state = owned.get();
    state->download = download;
    state->reporter = this;
    state->window = callbacks->label;
    state->handler = callbacks->downloads;
    WebKitURIRequest* request = webkit_download_get_request(download);
    if (const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr) {
        state->url_text = uri;
        state->url = Url::parse(uri);
    }
    // The state goes with the download's last handler.
    connect<&DownloadRun::decide_destination>(download, "decide-destination", state);
    connect<&DownloadRun::created_destination>(download, "created-destination", state);
    connect<&DownloadRun::received_data>(download, "received-data", state);
    connect<&DownloadRun::failed>(download, "failed", state);
    connect_owned<&DownloadRun::finished>(download, "finished", std::move(owned));
    // After the handlers are in place: a refusal ends the download.
    state->held = held_for_answer(download, *state);
    // Listed from the moment it is held, under the name its URL suggests:
    // a download whose server has not answered yet (the engine gives one
    // host six connections, which held ones keep open) waits too, and the
    // user sees all that waits, not only what has reached the question.
    if (state->held)
        state->id =
            state->reporter->list().wait(state->window, display_name(download, *state), cancel_of(download));
}

}  // namespace

void connect_download_signals(WebKitWebContext* context, DownloadReporting reporting) {
    // A run that ended mid-download left its part files. Another instance
    // (one that does not share our channel: another runtime folder, as under
    // su or ssh) may be downloading into the same folder right now; the
    // clean-up tells its files apart by their locks.
    if (auto folder = find_download_folder()) remove_stale_staging_files(*folder);
    connect_owned<&DownloadReporter::download_started>(
        context, "download-started", std::make_unique<DownloadReporter>(std::move(reporting)));
}

}  // namespace tovaru::shell::gtk
