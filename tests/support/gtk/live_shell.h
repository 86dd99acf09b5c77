#pragma once

// One live web shell for the real-window tests: GTK on the test's display,
// our asset scheme serving a few test pages, a recording authority and
// command handler, and a loopback HTTP server for pages of another origin.
// Header-only because the test build compiles only *_test.cpp files.

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/assembly/gtk/web_shell.h"
#include "shell/runtime/gtk/main_thread.h"
#include "support/child_processes.h"
#include "support/gtk/spin_main_loop.h"
#include "support/gtk/test_pages.h"

namespace tovaru::testing {

struct SeenCall {
    std::string command;
    std::string label;
    std::string origin;  // "local" or the remote origin's text
    bool allowed = false;
};

struct HandledCall {
    std::string command;
    std::string label;
    nlohmann::json args;
};

// Allows "report" from anyone, and the other test commands only from pages
// served by the shell; records every question it is asked.
class RecordingAuthority : public shell::CommandAuthority {
public:
    bool allows(std::string_view command, std::string_view window_label,
                const shell::CallerOrigin& caller) const override {
        const bool local = std::holds_alternative<shell::LocalCaller>(caller);
        const bool allowed = command == "report" ||
                             (local && (command == "echo" || command == "reject_me" || command == "missing"));
        std::lock_guard lock(m_mutex);
        m_seen.push_back({std::string(command), std::string(window_label),
                          local ? "local" : std::get<shell::RemoteCaller>(caller).origin.origin_text(),
                          allowed});
        return allowed;
    }
    std::vector<SeenCall> seen() const {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::vector<SeenCall> m_seen;
};

class MapAssets : public shell::AssetSource {
public:
    std::optional<shell::Asset> lookup(std::string_view key) const override {
        auto found = m_files.find(std::string(key));
        if (found == m_files.end()) return std::nullopt;
        return found->second;
    }
    std::map<std::string, shell::Asset> m_files;
};

class LiveShell {
public:
    static LiveShell& get() {
        static LiveShell* live = new LiveShell();
        return *live;
    }

    shell::gtk::WebShell& shell() { return *m_shell; }
    RecordingAuthority& authority() { return m_authority; }
    std::vector<HandledCall> handled() {
        std::lock_guard lock(m_mutex);
        return m_handled;
    }
    std::optional<nlohmann::json> wait_for_report(const std::string& label) {
        std::optional<nlohmann::json> report;
        spin_until([&] {
            for (const auto& call : handled()) {
                if (call.command == "report" && call.label == label) report = call.args;
            }
            return report.has_value();
        });
        return report;
    }
    const std::string& loopback_origin() const { return m_loopback_origin; }

    std::string open(const std::string& label, const std::string& first_page, std::string start_script = {}) {
        return m_shell->create_window(spec_for(label, first_page, std::move(start_script)));
    }
    // A window description that allows every navigation.
    static shell::WindowSpec spec_for(const std::string& label, const std::string& first_page,
                                      std::string start_script = {}) {
        shell::WindowSpec description;
        description.label = label;
        description.first_page = first_page;
        description.title = "test " + label;
        description.width = 640;
        description.height = 480;
        description.min_width = 320;
        description.min_height = 240;
        description.document_start_script = std::move(start_script);
        description.on_navigation = [](const shell::NavigationRequest&) {
            return shell::NavigationVerdict::allow;
        };
        return description;
    }
    void close(const std::string& label) {
        if (auto window = m_shell->app()->find_window(label)) {
            if (GtkWindow* gtk_window = window->gtk_window()) gtk_widget_destroy(GTK_WIDGET(gtk_window));
        }
    }

private:
    LiveShell() {
        // Keep the web data of the test runs out of the user's folders.
        std::string pattern = (std::filesystem::temp_directory_path() / "tovaru-shell-gtk-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_folder = pattern;
        static std::string folder_to_remove;
        folder_to_remove = m_folder;
        std::atexit([] {
            if (!folder_to_remove.empty()) remove_when_children_are_gone(folder_to_remove);
        });
        setenv("XDG_DATA_HOME", (m_folder + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_folder + "/cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
        gtk_init(nullptr, nullptr);
        shell::gtk::mark_main_thread();

        start_loopback_server();
        m_assets = std::make_unique<MapAssets>();
        m_assets->m_files = test_assets();
        shell::ShellConfig config;
        config.product_name = "Tovaru Test";
        config.identifier = "io.quendo.tovaru.test";
        config.assets = m_assets.get();
        config.authority = &m_authority;
        m_shell = std::make_unique<shell::gtk::WebShell>(
            config, [this](const shell::CommandCall& call) { return handle(call); },
            std::make_shared<shell::gtk::ShellAppHandle>(), nullptr);
    }

    std::optional<shell::CommandResult> handle(const shell::CommandCall& call) {
        {
            std::lock_guard lock(m_mutex);
            m_handled.push_back({call.name, call.caller ? call.caller->label() : "", call.args});
        }
        if (call.name == "echo") return shell::CommandResult{call.args};
        if (call.name == "report") return shell::CommandResult{nlohmann::json(nullptr)};
        if (call.name == "reject_me") return shell::CommandResult{shell::CommandRejection{"nope"}};
        return std::nullopt;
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
                const std::string page = loopback_page(path);
                if (page.empty()) {
                    soup_server_message_set_status(message, 404, nullptr);
                    return;
                }
                soup_server_message_set_status(message, 200, nullptr);
                soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, page.data(),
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

    std::string m_folder;
    RecordingAuthority m_authority;
    std::mutex m_mutex;
    std::vector<HandledCall> m_handled;
    std::unique_ptr<MapAssets> m_assets;
    std::unique_ptr<shell::gtk::WebShell> m_shell;
    SoupServer* m_server = nullptr;
    std::string m_loopback_origin;
};

}  // namespace tovaru::testing
