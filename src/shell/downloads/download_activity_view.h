#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace tovaru::shell {

// The downloads in flight, as shown outside the window.
struct DownloadsSummary {
    std::size_t running = 0;
    // Of the current burst of downloads, from 0 to 1 (see DownloadBatch).
    double progress = 0.0;

    bool operator==(const DownloadsSummary&) const = default;
};

// Somewhere the summary is shown: the launcher's progress bar, the tray's
// tooltip. Called on the main thread, at most four times a second.
class DownloadActivityView {
public:
    virtual ~DownloadActivityView() = default;
    virtual void show_downloads(const DownloadsSummary& summary) = 0;
};

// Every place at once; desktops differ in which of them they draw.
class DownloadActivityGroup : public DownloadActivityView {
public:
    void add(std::unique_ptr<DownloadActivityView> view) { m_views.push_back(std::move(view)); }
    void show_downloads(const DownloadsSummary& summary) override {
        for (auto& view : m_views) view->show_downloads(summary);
    }

private:
    std::vector<std::unique_ptr<DownloadActivityView>> m_views;
};

}  // namespace tovaru::shell
