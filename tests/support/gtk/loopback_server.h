#pragma once

// A libsoup HTTP server on 127.0.0.1 at a free port, for pages of another
// origin than the shell's assets: it serves the loopback pages and the test
// assets at their paths (tests/support/gtk/test_pages.h) and an attachment
// "report.pdf" at /download. Made on the main thread, it answers on the
// default main context, the one spin_until() turns.

#include <glib.h>
#include <libsoup/soup.h>

#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "shell/glib/gobject_ptr.h"
#include "support/gtk/test_pages.h"

namespace tovaru::testing {

class LoopbackServer {
public:
    LoopbackServer() {
        m_server = shell::gtk::adopt(soup_server_new(nullptr, nullptr));
        soup_server_add_handler(m_server.get(), nullptr, &LoopbackServer::answer, nullptr, nullptr);
        soup_server_listen_local(m_server.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr);
        GSList* uris = soup_server_get_uris(m_server.get());
        if (uris) {
            m_origin = "http://127.0.0.1:" + std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data)));
        }
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }

    // http://127.0.0.1:<port>; empty when the server could not listen.
    const std::string& origin() const { return m_origin; }

private:
    static void answer(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer) {
        if (std::string_view(path) == "/download") {
            soup_message_headers_append(soup_server_message_get_response_headers(message),
                                        "Content-Disposition", "attachment; filename=\"report.pdf\"");
            soup_server_message_set_status(message, 200, nullptr);
            soup_server_message_set_response(message, "application/pdf", SOUP_MEMORY_STATIC, kDownloadBody,
                                             std::strlen(kDownloadBody));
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
        soup_server_message_set_response(message, type.c_str(), SOUP_MEMORY_COPY, page.data(), page.size());
    }

    shell::gtk::GObjectPtr<SoupServer> m_server;
    std::string m_origin;
};

}  // namespace tovaru::testing
