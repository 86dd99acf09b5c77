/*
 * Keeps the desktop services and the open windows that callers look up, possibly from several
 * threads. The service pointers start at one shared do-nothing object, and install() redirects
 * those the application supplied, so a getter has something to return before and after it. One
 * mutex guards these pointers and the window map, and it is released before the caller uses what
 * it got.
 */
#include "shell/assembly/gtk/shell_app_handle.h"

#include "shell/desktop_integration/gtk/gtk_clipboard.h"
#include "shell/glib/main_thread.h"

namespace tovaru::shell::gtk {

// What the application gets for a service it did not register: nothing happens.
struct ShellAppHandle::SilentDesktop : Opener, FileViewer, Notifier, Badge {
    using Opener::open_url;
    // Nothing can be opened, and the caller is told so.
    void open_url(const std::string&, Done done) override {
        // Calling an empty std::function throws, so a caller that passed no callback is skipped.
        if (done) run_on_main_thread([done = std::move(done)] { done(OpenResult::failed); });
    }
    void show_files(const std::vector<std::string>&) override {}
    void post(const std::string&, const std::string&) override {}
    void set_count(std::optional<std::int64_t>) override {}
};

ShellAppHandle::ShellAppHandle()
    : m_silent(std::make_unique<SilentDesktop>()),
      m_opener(m_silent.get()),
      m_file_viewer(m_silent.get()),
      m_notifier(m_silent.get()),
      m_badge(m_silent.get()),
      m_clipboard(std::make_unique<GtkTextClipboard>()) {}

// Defined here because destroying m_silent needs the complete SilentDesktop.
ShellAppHandle::~ShellAppHandle() = default;

void ShellAppHandle::install(DesktopIntegration desktop) {
    std::lock_guard lock(m_mutex);
    m_desktop = std::move(desktop);
    if (m_desktop.opener) m_opener = m_desktop.opener.get();
    if (m_desktop.file_viewer) m_file_viewer = m_desktop.file_viewer.get();
    if (m_desktop.notifier) m_notifier = m_desktop.notifier.get();
    if (m_desktop.badge) m_badge = m_desktop.badge.get();
    if (m_desktop.download_activity) {
        // The observer refers to the view m_desktop now owns, so it is made after the move.
        m_download_summary = std::make_unique<SummaryObserver>(*m_desktop.download_activity);
        m_downloads.add_observer(*m_download_summary);
    }
}

Opener& ShellAppHandle::opener() {
    std::lock_guard lock(m_mutex);
    return *m_opener;
}

Badge& ShellAppHandle::badge() {
    std::lock_guard lock(m_mutex);
    return *m_badge;
}

Notifier& ShellAppHandle::notifier() {
    std::lock_guard lock(m_mutex);
    return *m_notifier;
}

FileViewer& ShellAppHandle::file_viewer() {
    std::lock_guard lock(m_mutex);
    return *m_file_viewer;
}

// Needs no lock: the clipboard is set in the constructor and not replaced.
Clipboard& ShellAppHandle::clipboard() { return *m_clipboard; }

std::shared_ptr<Window> ShellAppHandle::window(std::string_view label) { return find_window(label); }

void ShellAppHandle::post_task(std::function<void()> task) { post_to_main_thread(std::move(task)); }

std::shared_ptr<WebViewWindow> ShellAppHandle::find_window(std::string_view label) {
    std::lock_guard lock(m_mutex);
    auto found = m_windows.find(label);
    return found == m_windows.end() ? nullptr : found->second;
}

bool ShellAppHandle::add_window(std::shared_ptr<WebViewWindow> window) {
    std::lock_guard lock(m_mutex);
    // A label already in the map keeps its window, and the result is false.
    return m_windows.emplace(window->label(), window).second;
}

size_t ShellAppHandle::remove_window(const std::string& label) {
    std::lock_guard lock(m_mutex);
    // An unknown label erases nothing: with two windows open the result is then 2, otherwise 1.
    m_windows.erase(label);
    return m_windows.size();
}

size_t ShellAppHandle::window_count() {
    std::lock_guard lock(m_mutex);
    return m_windows.size();
}

}  // namespace tovaru::shell::gtk
