#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "shell/api/desktop_integration.h"
#include "shell/api/window.h"
#include "shell/downloads/download_list.h"
#include "shell/downloads/download_speech.h"
#include "shell/downloads/download_texts.h"
#include "shell/downloads/gtk/download_panel.h"
#include "shell/presenting/gtk/window_presenter.h"
#include "shell/web/gtk/view_callbacks.h"
#include "shell/window/gtk/announcer.h"
#include "shell/window/gtk/find_bar.h"
#include "shell/window/gtk/message_bar.h"
#include "shell/window/scroll_zoom.h"
#include "shell/window/ui_texts.h"
#include "shell/window/window_arrival.h"

namespace tovaru::shell::gtk {

// One window of the shell and everything that belongs to it: the GtkWindow,
// its one web view with the features' callbacks, the message bar and the
// find bar above the page, the downloads panel below it, the presenter, and
// the Ctrl+scroll zoom in progress. The bars and the panel, which most
// sessions never use, are made the first time they are needed.
//
// It is also the features' Window: every method of that interface may be
// called from any thread (see shell/api/window.h). The GTK side is touched
// only on the main thread; once the GtkWindow is destroyed, detach() makes
// later queries answer nullopt and later requests do nothing. The object
// outlives its widgets, so their signal handlers may point at it.
class WebViewWindow : public Window, public std::enable_shared_from_this<WebViewWindow>, private DownloadObserver {
public:
    // What the window's parts need from the application; it outlives them.
    struct Services {
        Opener& opener;
        FileViewer& file_viewer;
        DownloadList& downloads;
    };
    struct Texts {
        UiTexts ui;
        DownloadTexts downloads;
    };

    // Fills `window`, an empty toplevel, with `web_view` and the room for
    // the bars and the panel. Main thread.
    WebViewWindow(GtkWindow* window, WebKitWebView* web_view, ViewCallbacks callbacks, Texts texts,
                  Services services);
    ~WebViewWindow() override;
    WebViewWindow(const WebViewWindow&) = delete;
    WebViewWindow& operator=(const WebViewWindow&) = delete;

    // Main thread only: forget the GTK objects (the window is being destroyed).
    void detach();
    // Main thread only; nullptr once the window is gone.
    GtkWindow* gtk_window() const { return m_window; }
    WebKitWebView* web_view() const { return m_web_view; }

    // Main thread only: the window's parts.
    ViewState& view() { return m_view; }
    const UiTexts& texts() const { return m_texts.ui; }
    MessageBar& message_bar();
    FindBar& find_bar();
    DownloadPanel& downloads_panel();
    Announcer& announcer();
    // nullptr until made.
    MessageBar* message_bar_if_made() { return m_message_bar.get(); }
    FindBar* find_bar_if_made() { return m_find_bar.get(); }
    DownloadPanel* downloads_panel_if_made() { return m_downloads_panel.get(); }
    ScrollZoom& scroll_zoom() { return m_scroll_zoom; }
    // Main thread: from now on, when a page has come in place of
    // `first_page` (a full URL), screen readers hear that the window is
    // open (WindowArrival).
    void announce_arrival_after(std::string first_page);
    WindowPresenter& presenter() { return m_presenter; }

    // Window
    std::string label() const override { return m_view.callbacks().label; }
    void navigate(const std::string& url) override;
    void unminimize() override;
    void show() override;
    void focus(const ActivationToken& activation_token) override;
    void show_message(WindowMessage message) override;
    void announce(const std::string& text) override;

    std::optional<bool> is_focused() override;
    std::optional<bool> is_minimized() override;
    std::optional<std::string> current_url() override;

private:
    // Runs a request on the main thread while the window still exists.
    void request(void (*action)(WebViewWindow&, const std::string&), std::string argument = {});
    // The downloads of this window's pages go to its panel.
    void download_changed(const Download& download) override;
    void page_load_changed(WebKitLoadEvent event);
    // Says that the window is open, in the language of the page it shows.
    void say_open();

    GtkWindow* m_window;
    WebKitWebView* m_web_view;
    GtkWidget* m_column;
    ViewState m_view;
    Texts m_texts;
    Services m_services;
    WindowPresenter m_presenter;
    ScrollZoom m_scroll_zoom;
    std::unique_ptr<MessageBar> m_message_bar;
    std::unique_ptr<FindBar> m_find_bar;
    std::unique_ptr<DownloadPanel> m_downloads_panel;
    std::unique_ptr<Announcer> m_announcer;
    // What screen readers hear of this window's downloads.
    DownloadSpeech m_download_speech{m_texts.downloads};
    std::string m_first_page;
    WindowArrival m_arrival;
    // An un-minimise was asked for and the display server has not reported
    // it yet (X11 answers a turn of the main loop or more later). Main
    // thread only.
    bool m_restore_requested = false;
};

}  // namespace tovaru::shell::gtk
