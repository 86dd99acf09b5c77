#pragma once

// The assembled web shell (shell/assembly/gtk's WebShell) on the test's
// display, for the tests of the assembly itself: what it makes of a window's
// description and how it follows its windows. The folders below it are
// tested without it (live_web_context.h, live_schemes.h, live_window.h).
// Header-only because the test build compiles only *_test.cpp files.

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "shell/assembly/gtk/web_shell.h"
#include "support/gtk/live_schemes.h"
#include "support/gtk/spin_main_loop.h"
#include "support/gtk/test_display.h"

namespace tovaru::testing {

class LiveShell {
public:
    static LiveShell& get() {
        static LiveShell* live = new LiveShell();
        return *live;
    }

    shell::gtk::WebShell& shell() { return *m_shell; }

    // A window of the test pages that allows every navigation; "" or why not.
    std::string open(const std::string& label, const std::string& first_page) {
        shell::WindowSpec description;
        description.label = label;
        description.first_page = first_page;
        description.title = "test " + label;
        description.width = 640;
        description.height = 480;
        description.min_width = 320;
        description.min_height = 240;
        description.on_navigation = [](const shell::NavigationRequest&) {
            return shell::NavigationVerdict::allow;
        };
        return m_shell->create_window(description);
    }
    void close(const std::string& label) {
        if (auto window = m_shell->app()->find_window(label)) {
            if (GtkWindow* gtk_window = window->gtk_window()) gtk_widget_destroy(GTK_WIDGET(gtk_window));
        }
    }

private:
    LiveShell() {
        start_gtk_with_folders_of_its_own("tovaru-shell-gtk");
        shell::ShellConfig config;
        config.product_name = "Tovaru Test";
        config.identifier = "io.quendo.tovaru.test";
        config.assets = &m_assets;
        config.authority = &m_authority;
        m_shell = std::make_unique<shell::gtk::WebShell>(
            config, [](const shell::CommandCall&) { return std::nullopt; },
            std::make_shared<shell::gtk::ShellAppHandle>(), nullptr);
    }

    MapAssets m_assets;
    RecordingAuthority m_authority;
    std::unique_ptr<shell::gtk::WebShell> m_shell;
};

}  // namespace tovaru::testing
