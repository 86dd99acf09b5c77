#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

namespace tovaru::shell::gtk {

// Remembers the geometry and state of every tracked window across runs
// (size, position, maximised, full screen, decorations, visibility, and the
// page's zoom), in a small file in the user's configuration folder
// ($XDG_CONFIG_HOME/io.quendo.tovaru/). The file is written in one step when
// the app ends, also on the session's SIGTERM, so a logout keeps it; a
// corrupt file means the default window. A position on no current monitor
// is not restored, and a saved "hidden" is never applied, since the app's
// only window must come back. GTK 3 can restore positions on X11; under
// Wayland the compositor places windows and only size and state come back
// (a position kept from an X11 session stays in the file for the next one).
// The user's size is kept when only the content's minimum grew the window,
// also after that content has gone, until the user resizes it. Used on the
// main thread.
class WindowStateStore {
public:
    // Reads the saved file of the application `identifier`; a missing or
    // unreadable file means no saved state.
    explicit WindowStateStore(const std::string& identifier);
    // The same with the file named directly (tests keep theirs apart).
    struct FilePath {
        std::string path;
    };
    explicit WindowStateStore(FilePath file);
    ~WindowStateStore();
    WindowStateStore(const WindowStateStore&) = delete;
    WindowStateStore& operator=(const WindowStateStore&) = delete;

    // Applies the state saved for `label` to the window and its page's zoom
    // now (call it before the window is shown) and follows the window's
    // changes from then on. `web_view` may be nullptr (no zoom kept).
    void track(GtkWindow* window, WebKitWebView* web_view, const std::string& label);

    // Writes the state of every tracked window. Errors are ignored.
    void save();

    // The store's data; the windows' signal handlers hold it weakly.
    struct Tracked;

private:
    std::shared_ptr<Tracked> m_tracked;
};

}  // namespace tovaru::shell::gtk
