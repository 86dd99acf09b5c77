/*
 * This drives the assembled shell itself, where windows are created from a description and found
 * again by label. Commands from the pages end in the recording handler, which tests query directly
 * or wait on while the main loop spins. The one instance is built on first use and shared by the
 * tests of a program, so recorded calls accumulate across its windows.
 */
#pragma once

// One live web shell for the real-window tests: GTK on the test's display,
// our asset scheme serving a few test pages, a recording authority and
// command handler, and a loopback HTTP server for pages of another origin.
// Header-only because the test build compiles only *_test.cpp files.

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/assembly/gtk/web_shell.h"
#include "support/gtk/loopback_server.h"
#include "support/gtk/spin_main_loop.h"
#include "support/gtk/test_display.h"
#include "support/gtk/test_pages.h"
#include "support/map_assets.h"
#include "support/recording_commands.h"

namespace tovaru::testing {

class LiveShell {
public:
    static LiveShell& get() {
        // Never deleted: the shell is given raw pointers to this object's members and a handler
        // that captures it.
        static LiveShell* live = new LiveShell();
        return *live;
    }

    shell::gtk::WebShell& shell() { return *m_shell; }
    RecordingAuthority& authority() { return m_authority; }
    std::vector<HandledCall> handled() const { return m_handler.handled(); }
    std::optional<nlohmann::json> wait_for_report(const std::string& label) {
        std::optional<nlohmann::json> report;
        // Spins the main loop while waiting, since the pages need it to make progress; the result
        // is empty if no report came.
        spin_until([&] { return (report = m_handler.last_report(label)).has_value(); });
        return report;
    }
    const std::string& loopback_origin() const { return m_loopback->origin(); }

    std::string open(const std::string& label, const std::string& first_page, std::string start_script = {}) {
        return m_shell->create_window(options_for(label, first_page, std::move(start_script)));
    }
    // A window description that allows every navigation.
    static shell::WindowOptions options_for(const std::string& label, const std::string& first_page,
                                      std::string start_script = {}) {
        shell::WindowOptions options;
        options.label = label;
        options.first_page = first_page;
        options.title = "test " + label;
        options.width = 640;
        options.height = 480;
        options.min_width = 320;
        options.min_height = 240;
        options.document_start_script = std::move(start_script);
        options.callbacks.on_navigation = [](const shell::NavigationRequest&) {
            return shell::NavigationVerdict::allow;
        };
        return options;
    }
    void close(const std::string& label) {
        // An unknown label, or a window whose GTK side is already gone, is quietly passed over.
        if (auto window = m_shell->app()->find_window(label)) {
            if (GtkWindow* gtk_window = window->gtk_window()) gtk_widget_destroy(GTK_WIDGET(gtk_window));
        }
    }

private:
    LiveShell() {
        // GTK has to be started before the loopback server and the shell are made, which is why
        // both members begin empty and are filled here in the body.
        start_gtk_with_folders_of_its_own("tovaru-shell-gtk");
        m_loopback.emplace();
        shell::ShellConfig config;
        config.product_name = "Tovaru Test";
        config.identifier = "io.quendo.tovaru.test";
        // The config takes addresses, so the assets and the authority must live as long as the
        // shell.
        config.assets = &m_assets;
        config.authority = &m_authority;
        m_shell = std::make_unique<shell::gtk::WebShell>(
            config, [this](const shell::CommandCall& call) { return m_handler.handle(call); },
            std::make_shared<shell::gtk::ShellAppHandle>(), nullptr);
    }

    RecordingAuthority m_authority;
    RecordingHandler m_handler;
    MapAssets m_assets{test_assets()};
    std::optional<LoopbackServer> m_loopback;
    std::unique_ptr<shell::gtk::WebShell> m_shell;
};

}  // namespace tovaru::testing
