/*
 * Sends launcher updates as broadcast signals and asks the file manager to select files, both over
 * the session bus. Each public call packs copies of its input into a closure and hands it to
 * with_session_bus, so the work may run after the call has returned. With no bus, launcher updates
 * are dropped, while showing files falls back to opening a folder.
 */
#include "shell/desktop_integration/gtk/dbus_services.h"

#include <memory>
#include <vector>

#include "shell/glib/gobject_ptr.h"
#include "shell/desktop_integration/gtk/session_bus.h"

namespace tovaru::shell::gtk {

// --- launcher badge ----------------------------------------------------------

namespace {

// D-Bus object paths allow only [A-Za-z0-9_] in an element.
std::string object_path_element(const std::string& text) {
    // Works byte by byte: "io.quendo.tovaru.desktop" becomes "io_quendo_tovaru_desktop", and a
    // multi-byte UTF-8 character becomes one underscore per byte. Empty text yields "_", since an
    // object path may not end in a slash.
    std::string element;
    for (char c : text) element += g_ascii_isalnum(c) ? c : '_';
    return element.empty() ? "_" : element;
}

// Where a LauncherEntry signal goes and which launcher it is for.
struct LauncherEntry {
    explicit LauncherEntry(const std::string& desktop_file_id)
        : app_uri("application://" + desktop_file_id),
          object_path("/com/canonical/unity/launcherentry/" + object_path_element(desktop_file_id)) {}
    std::string app_uri;
    std::string object_path;
};

// Sends one Update with the properties that `fill` adds.
void emit_launcher_update(std::shared_ptr<const LauncherEntry> entry,
                          std::function<void(GVariantBuilder*)> fill) {
    // The closure shares ownership of the entry, so an update still waiting for the bus survives
    // the destruction of the badge or progress object that sent it.
    with_session_bus([entry = std::move(entry), fill = std::move(fill)](GDBusConnection* bus) {
        if (!bus) return;
        GVariantBuilder properties;
        g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
        // `fill` runs later on the main thread, so it must own what it captures. It only adds
        // entries; g_variant_new below ends the builder and takes its contents.
        fill(&properties);
        // A broadcast signal: every dock that shows launchers listens for
        // it, and none of them answers, so there is nothing to wait for.
        g_dbus_connection_emit_signal(
            bus, nullptr, entry->object_path.c_str(), "com.canonical.Unity.LauncherEntry", "Update",
            g_variant_new("(sa{sv})", entry->app_uri.c_str(), &properties), nullptr);
    });
}

}  // namespace

struct LauncherBadge::State : LauncherEntry {
    using LauncherEntry::LauncherEntry;
};

LauncherBadge::LauncherBadge(std::string desktop_file_id) : m_state(std::make_shared<State>(desktop_file_id)) {}

LauncherBadge::~LauncherBadge() = default;

// A count of 5 sends 5 with count-visible true, and 0 still shows a badge reading 0. Only nullopt
// sends count-visible false, with 0 as a filler value.
void LauncherBadge::set_count(std::optional<std::int64_t> count) {
    emit_launcher_update(m_state, [count](GVariantBuilder* properties) {
        g_variant_builder_add(properties, "{sv}", "count", g_variant_new_int64(count.value_or(0)));
        g_variant_builder_add(properties, "{sv}", "count-visible", g_variant_new_boolean(count.has_value()));
    });
}

struct LauncherProgress::State : LauncherEntry {
    using LauncherEntry::LauncherEntry;
};

LauncherProgress::LauncherProgress(std::string desktop_file_id)
    : m_state(std::make_shared<State>(desktop_file_id)) {}

LauncherProgress::~LauncherProgress() = default;

void LauncherProgress::show_downloads(const DownloadsSummary& summary) {
    // The summary is captured by copy because the caller's reference may be gone by then. With
    // nothing running the bar is hidden, though a progress value is still sent.
    emit_launcher_update(m_state, [summary](GVariantBuilder* properties) {
        g_variant_builder_add(properties, "{sv}", "progress", g_variant_new_double(summary.progress));
        g_variant_builder_add(properties, "{sv}", "progress-visible", g_variant_new_boolean(summary.running > 0));
    });
}

// --- file viewer ---------------------------------------------------------------

namespace {

constexpr int kShowItemsTimeoutMs = 10000;

// Allocated for one ShowItems call and freed by its reply handler. The opener is borrowed, so it
// must outlive the call.
struct ShowItemsCall {
    Opener* fallback;
    std::string folder_uri;
};

void on_show_items_reply(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<ShowItemsCall> call(static_cast<ShowItemsCall*>(data));
    // A null reply covers every failure alike, including the timeout; the error's details are not
    // requested.
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
    if (reply) {
        g_variant_unref(reply);
        return;
    }
    // No file manager on the bus (or it failed): show the folder instead.
    call->fallback->open_url(call->folder_uri);
}

std::optional<std::string> file_uri(const std::string& path) {
    GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (!uri) return std::nullopt;
    return std::string(uri.get());
}

}  // namespace

DbusFileViewer::DbusFileViewer(Opener& fallback) : m_fallback(fallback) {}

void DbusFileViewer::show_files(const std::vector<std::string>& absolute_paths) {
    std::vector<std::string> uris;
    for (const std::string& path : absolute_paths)
        if (auto uri = file_uri(path)) uris.push_back(std::move(*uri));
    // Also catches an empty input list, on which front() below would be undefined.
    if (uris.empty()) return;
    // The files of one burst share their folder; should they not, the first
    // one's is as good a place as any to look.
    GCharPtr folder(g_path_get_dirname(absolute_paths.front().c_str()));
    auto folder_uri = file_uri(folder.get());
    if (!folder_uri) return;

    // Captures the opener's address rather than `this`, so the viewer itself need not outlive the
    // request.
    with_session_bus(
        [fallback = &m_fallback, uris = std::move(uris), folder_uri = *folder_uri](GDBusConnection* bus) {
            if (!bus) {
                fallback->open_url(folder_uri);
                return;
            }
            // These pointers borrow from `uris`; "^as" copies the strings and finds the end of the
            // array by its closing null.
            std::vector<const gchar*> items;
            for (const std::string& uri : uris) items.push_back(uri.c_str());
            items.push_back(nullptr);
            g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                   "org.freedesktop.FileManager1", "ShowItems",
                                   g_variant_new("(^ass)", items.data(), ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
                                   kShowItemsTimeoutMs, nullptr, on_show_items_reply,
                                   new ShowItemsCall{fallback, folder_uri});
        });
}

}  // namespace tovaru::shell::gtk
