#include "shell/window/gtk/window_state_store.h"

#include <map>
#include <vector>

#include "shell/glib/signal_connect.h"
#include "shell/presenting/gtk/display_backend.h"
#include "shell/window/chosen_window_size.h"
#include "shell/window/window_state_file.h"
#include "shell/window/zoom_steps.h"

namespace tovaru::shell::gtk {

struct WindowStateStore::Tracked {
    std::string path;
    WindowStates states;
    // The tracked windows that still exist, by label, with their pages.
    struct Live {
        GtkWindow* window;
        WebKitWebView* web_view;
        // Which of the window's sizes were the user's, across its resizes.
        ChosenWindowSize size;
    };
    std::map<std::string, Live> live;
};

namespace {

// Attached to each tracked window's signals; dies with the window. Holds the
// store weakly, so a window that outlives the store finds nothing to update.
struct Follower {
    GtkWindow* window;
    std::weak_ptr<WindowStateStore::Tracked> tracked;
    std::string label;
    // The window's page, whose zoom is kept with the window (nullptr: none).
    // A descendant of the window, so it lives as long as the window does.
    WebKitWebView* web_view = nullptr;

    void follow();
    gboolean configured(GdkEventConfigure*) {
        follow();
        return FALSE;
    }
    gboolean state_changed(GdkEventWindowState*) {
        follow();
        return FALSE;
    }
    // The last chance to read the geometry: once the window is destroyed
    // there is nothing left to ask.
    gboolean deleting(GdkEvent*) {
        follow();
        return FALSE;
    }
    void destroyed();
};

// Only X11 lets a client place its own window; under Wayland the
// compositor does, and gtk_window_get_position() reports nothing useful.
// There the stored position is neither read nor replaced, so it is still
// there for the next X11 session.
bool positions_are_ours(GtkWindow* window) { return display_backend(window).places_own_windows; }

std::vector<MonitorArea> monitors_of(GtkWindow* window) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    std::vector<MonitorArea> areas;
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkRectangle geometry{};
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &geometry);
        areas.push_back({geometry.x, geometry.y, geometry.width, geometry.height});
    }
    return areas;
}

// Reads the window's current state into `state`. Size and position are
// taken only while the window is in its normal state, so that leaving a
// maximised or full-screen window later returns to the geometry the user
// gave it. gtk_window_get_size/position are the counterparts of
// gtk_window_resize/move, so the values round-trip.
void capture(GtkWindow* window, WebKitWebView* web_view, ChosenWindowSize& size, WindowState& state) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    const GdkWindowState flags = surface ? gdk_window_get_state(surface) : GdkWindowState{};
    state.maximized = (flags & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    state.fullscreen = (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    state.visible = gtk_widget_get_visible(GTK_WIDGET(window));
    state.decorated = gtk_window_get_decorated(window);
    if (web_view) {
        const double zoom = webkit_web_view_get_zoom_level(web_view);
        state.zoom = is_usable_zoom(zoom) ? zoom : kDefaultZoom;
    }

    const bool normal = !(flags & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN |
                                   GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_TILED));
    if (!normal || !gtk_widget_get_visible(GTK_WIDGET(window))) return;
    int width = 0, height = 0;
    gtk_window_get_size(window, &width, &height);
    if (width > 0 && height > 0 && width <= kMaxWindowExtent && height <= kMaxWindowExtent) {
        // A window pushed wider or taller by its content's minimum (GTK
        // grows it without asking) keeps the size the user gave it.
        GtkRequisition minimum{};
        gtk_widget_get_preferred_size(GTK_WIDGET(window), &minimum, nullptr);
        state.size = size.observe({width, height}, {minimum.width, minimum.height});
    }
    if (positions_are_ours(window)) {
        int x = 0, y = 0;
        gtk_window_get_position(window, &x, &y);
        if (x >= kMinWindowCoordinate && y >= kMinWindowCoordinate && x <= kMaxWindowExtent &&
            y <= kMaxWindowExtent) {
            state.position = WindowPosition{x, y};
        }
    }
}

void Follower::follow() {
    auto store = tracked.lock();
    if (!store) return;
    auto live = store->live.find(label);
    // A window that another has replaced under its label no longer speaks for it.
    if (live == store->live.end() || live->second.window != window) return;
    capture(window, web_view, live->second.size, store->states[label]);
}

void Follower::destroyed() {
    auto store = tracked.lock();
    if (!store) return;
    auto it = store->live.find(label);
    if (it != store->live.end() && it->second.window == window) store->live.erase(it);
}

void restore(GtkWindow* window, WebKitWebView* web_view, const WindowState& saved) {
    if (saved.size) gtk_window_resize(window, saved.size->width, saved.size->height);
    if (saved.position && positions_are_ours(window)) {
        WindowSize size = saved.size.value_or(WindowSize{});
        if (!saved.size) gtk_window_get_size(window, &size.width, &size.height);
        if (position_is_on_monitors(*saved.position, size, monitors_of(window))) {
            gtk_window_move(window, saved.position->x, saved.position->y);
        }
    }
    gtk_window_set_decorated(window, saved.decorated);
    // The view keeps its zoom across the pages it loads.
    if (web_view) webkit_web_view_set_zoom_level(web_view, saved.zoom);
    if (saved.maximized) gtk_window_maximize(window);
    if (saved.fullscreen) gtk_window_fullscreen(window);
    // A saved "hidden" is not applied: the caller shows the window, and an
    // application whose only window came back hidden could not be reached.
}

}  // namespace

WindowStateStore::WindowStateStore(const std::string& identifier)
    : WindowStateStore(FilePath{window_state_path(g_get_user_config_dir(), identifier)}) {}

WindowStateStore::WindowStateStore(FilePath file) : m_tracked(std::make_shared<Tracked>()) {
    m_tracked->path = std::move(file.path);
    m_tracked->states = read_window_state_file(m_tracked->path);
}

WindowStateStore::~WindowStateStore() = default;

void WindowStateStore::track(GtkWindow* window, WebKitWebView* web_view, const std::string& label) {
    if (!window) return;
    for (const auto& [tracked_label, live] : m_tracked->live)
        if (live.window == window) return;

    auto saved = m_tracked->states.find(label);
    if (saved != m_tracked->states.end()) restore(window, web_view, saved->second);
    const std::optional<WindowSize> saved_size =
        saved != m_tracked->states.end() ? saved->second.size : std::nullopt;
    m_tracked->live[label] = {window, web_view, ChosenWindowSize(saved_size)};

    // The follower goes with the last of the window's handlers.
    auto owned = std::make_unique<Follower>(Follower{window, m_tracked, label, web_view});
    Follower* follower = owned.get();
    connect<&Follower::configured>(window, "configure-event", follower);
    connect<&Follower::state_changed>(window, "window-state-event", follower);
    connect<&Follower::deleting>(window, "delete-event", follower);
    connect_owned<&Follower::destroyed>(window, "destroy", std::move(owned));
}

void WindowStateStore::save() {
    for (auto& [label, live] : m_tracked->live) capture(live.window, live.web_view, live.size, m_tracked->states[label]);
    write_window_state_file(m_tracked->path, m_tracked->states);
}

}  // namespace tovaru::shell::gtk
