#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "shell/api/desktop_services.h"
#include "shell/downloads/download_texts.h"

namespace tovaru::shell::gtk {

// The window's downloads panel, below the page: each running download with
// its name, progress and a Cancel button; each finished one with Open and
// Show in Folder; each failed one with which file and why, announced to
// assistive technology as an alert. It slides in when a download starts and
// out again a few seconds after the last one has ended, or when dismissed
// (its close button, or Escape inside it); it never takes the focus itself.
// Main thread only; the widget owns the panel.
class DownloadPanel {
public:
    using Id = std::uint64_t;

    // The services must outlive the widget (the application's own do).
    static GtkWidget* create(WebKitWebView* web_view, DownloadTexts texts, Opener& opener,
                             FileViewer& viewer);
    // The panel of a web view's window, or nullptr.
    static DownloadPanel* of(WebKitWebView* web_view);
    static DownloadPanel* of_widget(GtkWidget* widget);

    void add(Id id, const std::string& name, std::function<void()> cancel);
    // nullopt: the size is not known; the bar pulses instead.
    void set_progress(Id id, std::optional<double> fraction);
    void finished(Id id, const std::string& path);
    void failed(Id id, const std::string& name, const std::string& message);

    bool shown() const;
    void dismiss();

    // How long the panel stays after the last download has ended.
    static constexpr guint kHideAfterSeconds = 6;
    // Longer when one failed, so that the reason can be read.
    static constexpr guint kHideAfterFailureSeconds = 15;
    // Ended downloads kept in view at most; older ones make room.
    static constexpr std::size_t kMaxEndedRows = 5;
    // The list scrolls past this height, so that the page stays in view.
    static constexpr int kMaxListHeight = 180;

private:
    struct Row {
        GtkWidget* slot = nullptr;  // the row's place in the list; its content changes
        GtkWidget* progress = nullptr;
        std::uint64_t order = 0;  // when the row was made
        bool ended = false;
        bool failed = false;
    };

    DownloadPanel(WebKitWebView* web_view, DownloadTexts texts, Opener& opener, FileViewer& viewer);
    GtkWidget* build();
    Row& row_for(Id id);
    void fill(Row& row, GtkWidget* content);
    void show();
    void maybe_hide_later();
    void hide_now();
    bool focus_inside() const;
    void forget_ended_rows();
    void forget_oldest_ended_rows();

    WebKitWebView* m_web_view;
    DownloadTexts m_texts;
    Opener& m_opener;
    FileViewer& m_viewer;
    GtkWidget* m_revealer = nullptr;
    GtkWidget* m_list = nullptr;
    std::map<Id, Row> m_rows;
    std::uint64_t m_rows_made = 0;
    guint m_hide_timer = 0;
};

}  // namespace tovaru::shell::gtk
