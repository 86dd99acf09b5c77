#pragma once

#include <memory>
#include <string>

#include <gtk/gtk.h>

namespace tovaru::shell::gtk {

// Remembers the geometry and state of every tracked window across runs, in
// a small file in the user's configuration folder. Used on the main thread.
class WindowStateStore {
public:
    // Reads the saved file of the application `identifier`; a missing or
    // unreadable file means no saved state.
    explicit WindowStateStore(const std::string& identifier);
    ~WindowStateStore();
    WindowStateStore(const WindowStateStore&) = delete;
    WindowStateStore& operator=(const WindowStateStore&) = delete;

    // Applies the state saved for `label` to the window now (call it before
    // the window is shown) and follows the window's changes from then on.
    void track(GtkWindow* window, const std::string& label);

    // Writes the state of every tracked window. Errors are ignored.
    void save();

private:
    struct Tracked;
    std::shared_ptr<Tracked> m_tracked;
};

}  // namespace tovaru::shell::gtk
