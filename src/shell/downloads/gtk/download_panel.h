#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "shell/api/desktop_integration.h"
#include "shell/downloads/download_list.h"
#include "shell/downloads/download_texts.h"
#include "shell/glib/timer.h"

namespace tovaru::shell::gtk {

// The window's downloads panel, below the page: each download that waits
// for the user's answer to the question in the message bar with its name,
// that it waits, and a Cancel button; each running download with its name,
// progress and a Cancel button; each finished one with Open and
// Show in Folder; each failed one with which file and why. To assistive
// technology it is a panel named "Downloads" whose rows keep quiet (the
// window's DownloadSpeech says what happened, once), and no control without
// a name. A waiting row shows the name the server or its URL suggests and
// "Waiting for your answer"; to screen readers it is a panel named
// "“report.pdf” is waiting for your answer", which is said as the focus
// comes to its Cancel, and nothing of it is spoken otherwise (the question
// is). A name longer than a row is shortened in the middle with its
// extension kept (download_display_name.h), whole in its tooltip and for
// screen readers, and a failure's text breaks inside a long name, so no
// name widens the window. The newest row comes first; the panel scrolls
// past a few rows and keeps at most five ended ones. It slides in when a
// download starts and out again six seconds after the last one has ended
// (fifteen after a failure), never while the keyboard focus is in it, or
// when dismissed (its close button, or Escape inside it); it never takes
// the focus itself. F6 enters it at its first row's first button, and Tab
// goes on through the rows to "Close downloads". Its texts follow the
// language rule of every native text (download_texts.h).
// Main thread only; owned by its window, which tells it of the window's
// downloads (show_download).
class DownloadPanel {
public:
    using Id = Download::Id;

    // The services must outlive the panel (the application's own do).
    // `cancel` stops a running or waiting download by its id.
    DownloadPanel(WebKitWebView* web_view, DownloadTexts texts, Opener& opener, FileViewer& viewer,
                  std::function<void(Id)> cancel);
    ~DownloadPanel();
    DownloadPanel(const DownloadPanel&) = delete;
    DownloadPanel& operator=(const DownloadPanel&) = delete;

    // The panel's widget, to be packed below the page; nullptr once GTK has
    // destroyed it (the window is closing), after which the panel does
    // nothing.
    GtkWidget* widget() const { return m_revealer; }

    // Shows a download of the list as it is now.
    void show_download(const Download& download);

    // A download held for the user's answer; `cancel` ends it.
    void wait(Id id, const std::string& name, std::function<void()> cancel);
    void add(Id id, const std::string& name, std::function<void()> cancel);
    // nullopt: the size is not known; the bar pulses instead.
    void set_progress(Id id, std::optional<double> fraction);
    void finished(Id id, const std::string& path);
    // The message names the file and says why.
    void failed(Id id, const std::string& message);

    bool shown() const;
    // Where the keyboard goes to reach the panel: its first button while it
    // is shown, else nullptr.
    GtkWidget* focus_target() const;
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
        bool waiting = false;
        bool ended = false;
        bool failed = false;
    };

    GtkWidget* build();
    void widget_destroyed();
    gboolean key_pressed(GdkEventKey* event);
    Row& row_for(Id id);
    void fill(Row& row, GtkWidget* content);
    // A row's name, what it says below the name, and the Cancel button, as
    // a waiting and a running download show them.
    GtkWidget* unended_content(const std::string& name, GtkWidget* below, std::function<void()> cancel);
    std::function<void()> cancel_of(Id id);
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
    std::function<void(Id)> m_cancel;
    GtkWidget* m_revealer = nullptr;
    GtkWidget* m_list = nullptr;
    std::map<Id, Row> m_rows;
    std::uint64_t m_rows_made = 0;
    Timer m_hide_timer;
};

}  // namespace tovaru::shell::gtk
