/*
 * Tracks each download from its start to its end and passes the changes on to observers. An entry
 * sits in m_running while it waits or runs; finished() and failed() take it out, and end() puts it
 * at the front of m_ended. m_in_batch links a running entry to its part of m_batch, from which the
 * summary is made. Starts, renames and ends are told at once, while byte counts and the summary
 * wait for publish_progress().
 */
#include "shell/downloads/download_list.h"

#include <algorithm>

namespace tovaru::shell {

std::optional<double> Download::fraction() const {
    // An ended download counts as full even when its size was never known or it failed halfway.
    if (state == DownloadState::finished || state == DownloadState::failed) return 1.0;
    if (!total || *total == 0) return std::nullopt;
    // A server may send more than it announced: 150 bytes of 100 give 1.0, not 1.5.
    return std::min(1.0, static_cast<double>(received) / static_cast<double>(*total));
}

// The list does not own its observers: one must be removed before it is destroyed, or the next
// call goes through a dangling pointer.
void DownloadList::add_observer(DownloadObserver& observer) { m_observers.push_back(&observer); }

void DownloadList::remove_observer(DownloadObserver& observer) {
    std::erase(m_observers, &observer);
}

Download::Id DownloadList::start(std::string window, std::string name, std::function<void()> cancel) {
    const Download::Id id = m_next++;
    Running& running = m_running[id];
    running.download.id = id;
    running.download.window = std::move(window);
    running.download.name = std::move(name);
    running.cancel = std::move(cancel);
    // Joined before the observers are told, so that one asking for summary() from the call finds
    // this download counted.
    m_in_batch[id] = m_batch.start();
    tell(running.download);
    return id;
}

Download::Id DownloadList::wait(std::string window, std::string name, std::function<void()> cancel) {
    const Download::Id id = m_next++;
    Running& waiting = m_running[id];
    waiting.download.id = id;
    waiting.download.window = std::move(window);
    waiting.download.name = std::move(name);
    waiting.download.state = DownloadState::waiting;
    waiting.cancel = std::move(cancel);
    // Not in the burst: it has no bytes to count until it runs.
    tell(waiting.download);
    return id;
}

void DownloadList::rename_waiting(Download::Id id, std::string name) {
    auto found = m_running.find(id);
    if (found == m_running.end() || found->second.download.state != DownloadState::waiting) return;
    // The same name again changes nothing on screen, so observers are not called.
    if (found->second.download.name == name) return;
    found->second.download.name = std::move(name);
    tell(found->second.download);
}

void DownloadList::allowed(Download::Id id, std::string name, std::function<void()> cancel) {
    auto found = m_running.find(id);
    if (found == m_running.end() || found->second.download.state != DownloadState::waiting) return;
    Running& running = found->second;
    running.download.state = DownloadState::running;
    running.download.name = std::move(name);
    // Replaces the function given to wait(): from here on cancel() must stop the running transfer.
    running.cancel = std::move(cancel);
    m_in_batch[id] = m_batch.start();
    tell(running.download);
}

void DownloadList::progress(Download::Id id, std::uint64_t received, std::optional<std::uint64_t> total) {
    auto found = m_running.find(id);
    // Drops reports that come after the end. It also guards the m_in_batch lookup below, which
    // would create an entry for a waiting download; a running one got its own in start() or
    // allowed().
    if (found == m_running.end() || found->second.download.state != DownloadState::running) return;
    Download& download = found->second.download;
    // Or-ed with the old flag, so that a repeated report with equal numbers does not wipe out a
    // change not yet published.
    found->second.moved = found->second.moved || download.received != received || download.total != total;
    download.received = received;
    download.total = total;
    m_batch.update(m_in_batch[id], received, total);
}

void DownloadList::publish_progress() {
    for (auto& [id, running] : m_running) {
        if (!running.moved) continue;
        running.moved = false;
        tell(running.download);
    }
    // Ends do not publish the summary themselves, so a call is needed after the last one too;
    // without it the views keep showing the old summary.
    tell_summary();
}

void DownloadList::finished(Download::Id id, std::string path) {
    auto found = m_running.find(id);
    if (found == m_running.end() || found->second.download.state != DownloadState::running) return;
    // Moved out and erased before end() tells anyone, so that during the call not_ended() no
    // longer lists it.
    Running running = std::move(found->second);
    m_running.erase(found);
    running.download.state = DownloadState::finished;
    running.download.path = std::move(path);
    end(std::move(running));
}

void DownloadList::failed(Download::Id id, const std::string& window, const std::string& name,
                          DownloadFailure reason, std::string message) {
    Running running;
    if (auto found = m_running.find(id); found != m_running.end()) {
        running = std::move(found->second);
        m_running.erase(found);
    } else {
        // A fresh id, whatever the caller passed: ids count up from 1, so 0 never names an entry
        // and no two entries share one.
        running.download.id = m_next++;
        running.download.window = window;
        running.download.name = name;
    }
    running.download.state = DownloadState::failed;
    running.download.reason = reason;
    running.download.message = std::move(message);
    end(std::move(running));
}

void DownloadList::cancel(Download::Id id) {
    auto found = m_running.find(id);
    // A copy: the engine may report the failure from inside the call.
    if (found != m_running.end() && found->second.cancel) std::function<void()>(found->second.cancel)();
}

void DownloadList::end(Running&& running) {
    // A download that fails while waiting, or was refused before it was shown, never joined the
    // batch and has nothing to end there.
    if (auto batch = m_in_batch.find(running.download.id); batch != m_in_batch.end()) {
        m_batch.end(batch->second);
        m_in_batch.erase(batch);
    }
    m_ended.push_front(std::move(running.download));
    // The newest is at the front, so the sixth end pushes out the oldest.
    if (m_ended.size() > kKeptEnded) m_ended.pop_back();
    tell(m_ended.front());
}

// The pointer is into the list's own storage: one to a running download is good only until that
// download ends, so keep the id instead.
const Download* DownloadList::find(Download::Id id) const {
    if (auto found = m_running.find(id); found != m_running.end()) return &found->second.download;
    for (const Download& download : m_ended)
        if (download.id == id) return &download;
    return nullptr;
}

std::vector<const Download*> DownloadList::not_ended() const {
    std::vector<const Download*> list;
    // The map is ordered by id, so the oldest download comes first.
    for (const auto& [id, running] : m_running) list.push_back(&running.download);
    return list;
}

void DownloadList::tell(const Download& download) {
    each_observer([&](DownloadObserver& observer) { observer.download_changed(download); });
}

void DownloadList::tell_summary() {
    const DownloadsSummary now = summary();
    // publish_progress() may be called at any rate; an unchanged summary stops here and causes no
    // redraw.
    if (now == m_told) return;
    m_told = now;
    each_observer([&](DownloadObserver& observer) { observer.summary_changed(now); });
}

void DownloadList::each_observer(const std::function<void(DownloadObserver&)>& call) {
    // Over a copy, since an observer may add or remove one; one removed
    // meanwhile is not called any more.
    for (DownloadObserver* observer : std::vector<DownloadObserver*>(m_observers))
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end()) call(*observer);
}

}  // namespace tovaru::shell
