#pragma once

// GTK on the test's display for a real-window test process, with the web
// engine's data, caches and settings (and mesa's shader cache) in a folder
// of the process's own under the temporary folder, kept out of the user's
// folders and removed at exit once the engine's processes are gone.
// Header-only because the test build compiles only *_test.cpp files.

#include <gtk/gtk.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/glib/main_thread.h"
#include "support/child_processes.h"

namespace tovaru::testing {

// Once per process, before anything starts the engine; later calls do
// nothing. `prefix` names the folder ("tovaru-...").
inline void start_gtk_with_folders_of_its_own(const char* prefix) {
    static bool started = false;
    if (started) return;
    started = true;
    static std::string folder;
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) folder = pattern;
    std::atexit([] {
        if (!folder.empty()) remove_when_children_are_gone(folder);
    });
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    gtk_init(nullptr, nullptr);
    shell::gtk::mark_main_thread();
}

}  // namespace tovaru::testing
