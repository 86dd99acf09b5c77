#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/downloads/download_activity_view.h"
#include "shell/downloads/download_failure.h"
#include "shell/downloads/download_progress.h"

namespace tovaru::shell {

// `waiting`: held before it has a file, until the user answers the window's
// question about the page's downloads. It moves no bytes yet, so the
// launcher's progress and the tray do not count it.
enum class DownloadState { waiting, running, finished, failed };

// One download as the user knows it.
struct Download {
    using Id = std::uint64_t;

    Id id = 0;
    // The window whose page started it.
    std::string window;
    std::string name;
    DownloadState state = DownloadState::running;
    std::uint64_t received = 0;
    // nullopt: the server sent no length.
    std::optional<std::uint64_t> total;
    // Where a finished download landed.
    std::string path;
    // Why a failed one failed, and the sentence that says so.
    std::optional<DownloadFailure> reason;
    std::string message;

    // From 0 to 1; nullopt when the size is not known.
    std::optional<double> fraction() const;
};

// Whoever shows downloads: a window's panel, the launcher and the tray, the
// desktop's notifications. Called on the main thread.
class DownloadObserver {
public:
    virtual ~DownloadObserver() = default;
    // A download started, moved on, or ended (its state says which).
    virtual void download_changed(const Download& download) { (void)download; }
    // The downloads in flight as a whole changed.
    virtual void summary_changed(const DownloadsSummary& summary) { (void)summary; }
};

// Shows the summary on a DownloadActivityView (the launcher, the tray).
class SummaryObserver : public DownloadObserver {
public:
    explicit SummaryObserver(DownloadActivityView& view) : m_view(view) {}
    void summary_changed(const DownloadsSummary& summary) override { m_view.show_downloads(summary); }

private:
    DownloadActivityView& m_view;
};

// The application's one list of downloads. The engine's glue reports into
// it; everything that shows downloads observes it. It keeps the downloads
// running and the few that ended last, so that its memory and the work of
// an update are bounded by what runs, not by all that ever ran. Main thread
// only, like its observers.
class DownloadList {
public:
    // Ended downloads kept for observers that come later (a window's panel
    // is made when its first download starts).
    static constexpr std::size_t kKeptEnded = 5;

    void add_observer(DownloadObserver& observer);
    void remove_observer(DownloadObserver& observer);

    // A new running download; `cancel` stops it.
    Download::Id start(std::string window, std::string name, std::function<void()> cancel);
    // A new download that waits for the user's answer, under the name the
    // server or its URL suggests; `cancel` ends it. It is not in the
    // summary: it moves no bytes until it runs.
    Download::Id wait(std::string window, std::string name, std::function<void()> cancel);
    // A waiting download gets the name it was suggested once the engine's
    // response says it.
    void rename_waiting(Download::Id id, std::string name);
    // A waiting download the user allowed runs as the same entry, under the
    // name it was finally given. Any other id is ignored.
    void allowed(Download::Id id, std::string name, std::function<void()> cancel);
    // Bytes so far. Observers hear of it at the next publish_progress(), so
    // an engine that reports every chunk does not redraw every chunk.
    void progress(Download::Id id, std::uint64_t received, std::optional<std::uint64_t> total);
    // Tells the observers the bytes that came since the last call, and the
    // summary when it changed. Starts and ends are told at once; the
    // summary only here, so that its readers (docks redraw on every
    // signal) are updated as often as the caller publishes.
    void publish_progress();
    void finished(Download::Id id, std::string path);
    // Ends a running or waiting download as failed, or, for an id that
    // never started (0: refused before it was shown), adds it failed under
    // `name`.
    void failed(Download::Id id, const std::string& window, const std::string& name, DownloadFailure reason,
                std::string message);
    // Stops a running or waiting download (the engine then reports it failed).
    void cancel(Download::Id id);

    const Download* find(Download::Id id) const;
    // The downloads that have not ended, the waiting ones included.
    std::vector<const Download*> not_ended() const;
    const std::deque<Download>& recently_ended() const { return m_ended; }
    DownloadsSummary summary() const { return {m_batch.running(), m_batch.progress()}; }

private:
    struct Running {
        Download download;
        std::function<void()> cancel;
        bool moved = false;  // bytes came since the last publish
    };

    void end(Running&& running);
    void tell(const Download& download);
    void tell_summary();
    void each_observer(const std::function<void(DownloadObserver&)>& call);

    Download::Id m_next = 1;
    std::map<Download::Id, Running> m_running;
    std::deque<Download> m_ended;
    DownloadBatch m_batch;
    std::map<Download::Id, DownloadBatch::Id> m_in_batch;
    std::vector<DownloadObserver*> m_observers;
    DownloadsSummary m_told;
};

}  // namespace tovaru::shell
