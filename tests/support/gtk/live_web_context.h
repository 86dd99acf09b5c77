#pragma once

// The real web engine for the tests of the gtk folders below the assembly:
// one web context with data folders of its own, a loopback HTTP server
// serving the test pages (tests/support/gtk/test_pages.h) and an attachment
// at /download, and web views in toplevel windows. What each folder brings
// (the schemes, the window, the download signals) its tests add themselves,
// so that they test that folder and not the assembly that joins them.

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <map>
#include <string>

#include "shell/runtime/gtk/gobject_ptr.h"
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
    const std::string& loopback_origin() const { return m_loopback_origin; }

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
        start_loopback_server();
    }

    void start_loopback_server() {
        m_server = soup_server_new(nullptr, nullptr);
        soup_server_add_handler(
            m_server, nullptr,
            [](SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer) {
                if (std::string_view(path) == "/download") {
                    soup_message_headers_append(soup_server_message_get_response_headers(message),
                                                "Content-Disposition", "attachment; filename=\"report.pdf\"");
                    soup_server_message_set_status(message, 200, nullptr);
                    soup_server_message_set_response(message, "application/pdf", SOUP_MEMORY_STATIC,
                                                     kDownloadBody, std::strlen(kDownloadBody));
                    return;
                }
                static const std::map<std::string, shell::Asset> assets = test_assets();
                std::string page = loopback_page(path);
                std::string type = "text/html";
                if (auto found = assets.find(path); page.empty() && found != assets.end()) {
                    page = found->second.bytes;
                    type = found->second.content_type;
                }
                if (page.empty()) {
                    soup_server_message_set_status(message, 404, nullptr);
                    return;
                }
                soup_server_message_set_status(message, 200, nullptr);
                soup_server_message_set_response(message, type.c_str(), SOUP_MEMORY_COPY, page.data(),
                                                 page.size());
            },
            nullptr, nullptr);
        soup_server_listen_local(m_server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr);
        GSList* uris = soup_server_get_uris(m_server);
        if (uris) {
            m_loopback_origin =
                "http://127.0.0.1:" + std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data)));
        }
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }

    shell::gtk::GObjectPtr<WebKitWebContext> m_context;
    SoupServer* m_server = nullptr;
    std::string m_loopback_origin;
};

}  // namespace tovaru::testing
