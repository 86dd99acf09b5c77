#pragma once

// The real web engine for the tests of the gtk folders below the assembly:
// one web context with data folders of its own, a loopback HTTP server
// serving the test pages (tests/support/gtk/test_pages.h) and an attachment
// at /download, and web views in toplevel windows. What each folder brings
// (the schemes, the window, the download signals) its tests add themselves,
// so that they test that folder and not the assembly that joins them.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "shell/glib/gobject_ptr.h"
#include "support/gtk/loopback_server.h"
#include "support/gtk/spin_main_loop.h"
#include "support/gtk/test_display.h"
#include "support/gtk/test_pages.h"

namespace tovaru::testing {

class LiveWebContext {
public:
    static LiveWebContext& get() {
        static LiveWebContext* live = new LiveWebContext();
        return *live;
    }

    WebKitWebContext* context() const { return m_context.get(); }
    // http://127.0.0.1:<port>, where the test pages are served too.
    const std::string& loopback_origin() const { return m_loopback->origin(); }

    // A web view of the context, with `content`'s scripts when given, in
    // no window yet (a floating reference, as GTK makes widgets).
    WebKitWebView* web_view(WebKitUserContentManager* content = nullptr) const {
        return WEBKIT_WEB_VIEW(
            content ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context.get(),
                                   "user-content-manager", content, nullptr)
                    : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context.get(), nullptr));
    }
    // A toplevel window, 640 by 480, not shown yet.
    static GtkWindow* toplevel() {
        GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_default_size(window, 640, 480);
        return window;
    }
    // A web view in a window of its own, shown; nothing loaded yet.
    struct View {
        GtkWindow* window;
        WebKitWebView* web_view;
    };
    View open_view(WebKitUserContentManager* content = nullptr) const {
        View view{toplevel(), web_view(content)};
        gtk_container_add(GTK_CONTAINER(view.window), GTK_WIDGET(view.web_view));
        gtk_widget_show_all(GTK_WIDGET(view.window));
        return view;
    }

private:
    LiveWebContext() {
        start_gtk_with_folders_of_its_own("tovaru-web-gtk");
        auto manager = shell::gtk::adopt(webkit_website_data_manager_new(
            "base-data-directory", (std::string(g_get_user_data_dir()) + "/web").c_str(),
            "base-cache-directory", (std::string(g_get_user_cache_dir()) + "/web").c_str(), nullptr));
        m_context = shell::gtk::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
        m_loopback.emplace();
    }

    shell::gtk::GObjectPtr<WebKitWebContext> m_context;
    // Made last, once GTK is up: it answers on the main loop the tests spin.
    std::optional<LoopbackServer> m_loopback;
};

}  // namespace tovaru::testing
