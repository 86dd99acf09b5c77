#pragma once

// Shell windows (shell/window/gtk's WebViewWindow) on the live web context
// (live_web_context.h), for the tests of shell/window/gtk: each made around
// a view of the context as the assembly makes it, in English, with a
// recording application's opener and file manager and a list of downloads
// of its own, and detached when GTK destroys it, as the assembly does.

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "shell/downloads/download_list.h"
#include "shell/window/gtk/web_view_window.h"
#include "support/fake_shell.h"
#include "support/gtk/live_web_context.h"

namespace tovaru::testing {

class LiveWindows {
public:
    static LiveWindows& get() {
        static LiveWindows* live = new LiveWindows();
        return *live;
    }

    // A shown window labelled `label` whose page is the loopback server's
    // `page`, allowing every navigation.
    std::shared_ptr<shell::gtk::WebViewWindow> open(const std::string& label, const std::string& page) {
        GtkWindow* toplevel = LiveWebContext::toplevel();
        WebKitWebView* web_view = LiveWebContext::get().web_view();
        shell::gtk::ViewCallbacks callbacks;
        callbacks.label = label;
        callbacks.on_navigation = [](const shell::NavigationRequest&) {
            return shell::NavigationVerdict::allow;
        };
        callbacks.opener = m_app.get();
        auto window = std::make_shared<shell::gtk::WebViewWindow>(
            toplevel, web_view, std::move(callbacks),
            shell::gtk::WebViewWindow::Texts{shell::ui_texts(Language::english),
                                             shell::download_texts(Language::english)},
            shell::gtk::WebViewWindow::Services{*m_app, *m_app, m_downloads});
        g_signal_connect_data(
            toplevel, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                static_cast<std::shared_ptr<shell::gtk::WebViewWindow>*>(data)->get()->detach();
            }),
            new std::shared_ptr<shell::gtk::WebViewWindow>(window),
            [](gpointer data, GClosure*) {
                delete static_cast<std::shared_ptr<shell::gtk::WebViewWindow>*>(data);
            },
            GConnectFlags(0));
        webkit_web_view_load_uri(web_view, url(page).c_str());
        gtk_widget_show_all(GTK_WIDGET(toplevel));
        return window;
    }
    static std::string url(const std::string& page) {
        return LiveWebContext::get().loopback_origin() + "/" + page;
    }
    static void close(const std::shared_ptr<shell::gtk::WebViewWindow>& window) {
        if (GtkWindow* toplevel = window->gtk_window()) gtk_widget_destroy(GTK_WIDGET(toplevel));
    }

private:
    // GTK first.
    LiveWindows() { LiveWebContext::get(); }

    std::shared_ptr<FakeApp> m_app = std::make_shared<FakeApp>();
    shell::DownloadList m_downloads;
};

}  // namespace tovaru::testing
