#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "shell/api/window.h"

namespace tovaru::shell::gtk {

// A shell window over a GtkWindow holding one WebKitWebView. The GTK objects
// are touched only on the main thread; once the GtkWindow is destroyed the
// pointers are cleared there, so later queries answer nullopt and later
// requests do nothing, whichever thread made them.
class WebViewWindow : public Window, public std::enable_shared_from_this<WebViewWindow> {
public:
    WebViewWindow(std::string label, GtkWindow* window, WebKitWebView* web_view);

    // Main thread only: forget the GTK objects (the window is being destroyed).
    void detach();
    // Main thread only; nullptr once the window is gone.
    GtkWindow* gtk_window() const { return m_window; }
    WebKitWebView* web_view() const { return m_web_view; }

    std::string label() const override { return m_label; }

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

    const std::string m_label;
    GtkWindow* m_window;
    WebKitWebView* m_web_view;
    // An un-minimise was asked for and the display server has not reported
    // it yet (X11 answers a turn of the main loop or more later). Main
    // thread only.
    bool m_restore_requested = false;
};

}  // namespace tovaru::shell::gtk
