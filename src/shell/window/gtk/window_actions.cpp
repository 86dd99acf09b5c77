#include "shell/window/gtk/window_actions.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "shell/glib/signal_connect.h"
#include "shell/window/gtk/unresponsive_page.h"
#include "shell/window/gtk/web_view_window.h"
#include "shell/window/history_step.h"
#include "shell/window/scroll_zoom.h"
#include "shell/window/zoom_steps.h"

namespace tovaru::shell::gtk {

namespace {

// The mouse's side buttons, as X numbers them.
constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

bool step_allowed(WebKitWebView* web_view, WebKitBackForwardListItem* target) {
    if (!target) return false;
    const gchar* here = webkit_web_view_get_uri(web_view);
    auto from = Url::parse(here ? here : "");
    auto to = Url::parse(webkit_back_forward_list_item_get_uri(target));
    return from && to && history_step_allowed(*from, *to);
}

void go(WebViewWindow& window, WindowAction direction) {
    WebKitWebView* web_view = window.web_view();
    WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(web_view);
    const bool back = direction == WindowAction::back;
    WebKitBackForwardListItem* target =
        back ? webkit_back_forward_list_get_back_item(list) : webkit_back_forward_list_get_forward_item(list);
    if (!step_allowed(web_view, target)) return;
    // A step the user took through the history is a page the user made.
    window.view().consent.user_load(webkit_back_forward_list_item_get_uri(target));
    if (back)
        webkit_web_view_go_back(web_view);
    else
        webkit_web_view_go_forward(web_view);
}

void toggle_fullscreen(GtkWindow* window) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN))
        gtk_window_unfullscreen(window);
    else
        gtk_window_fullscreen(window);
}

void let_go_of_print(WebKitPrintOperation* operation) { g_object_unref(operation); }

// The engine's print dialog (GTK's, or the portal's where the desktop has
// one). The operation must outlive the dialog while the job is spooled: it
// lets go of itself once the job is done.
void print(GtkWindow* window, WebKitWebView* web_view) {
    WebKitPrintOperation* operation = webkit_print_operation_new(web_view);
    if (webkit_print_operation_run_dialog(operation, window) != WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
        g_object_unref(operation);
        return;
    }
    connect<&let_go_of_print>(operation, "finished");
}

void set_zoom(WebKitWebView* web_view, double level) { webkit_web_view_set_zoom_level(web_view, level); }

unsigned modifiers_of(guint state) {
    const guint held = state & gtk_accelerator_get_default_mod_mask();
    unsigned modifiers = kNoModifier;
    if (held & GDK_CONTROL_MASK) modifiers |= kCtrl;
    if (held & GDK_SHIFT_MASK) modifiers |= kShift;
    if (held & GDK_MOD1_MASK) modifiers |= kAlt;
    // Super, Hyper and Meta make a chord that is none of ours.
    if (held & ~(GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK)) modifiers |= ~(kCtrl | kShift | kAlt);
    return modifiers;
}

// What the event's physical key gives at its base level in each group of
// the keyboard's layouts, in group order.
std::vector<std::string_view> same_key_by_group(const GdkEventKey* event) {
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
    GdkKeymapKey* keys = nullptr;
    guint* keyvals = nullptr;
    gint count = 0;
    std::vector<std::string_view> names;
    if (!keymap || !gdk_keymap_get_entries_for_keycode(keymap, event->hardware_keycode, &keys, &keyvals, &count))
        return names;
    for (gint i = 0; i < count; ++i) {
        if (keys[i].level != 0 || keys[i].group < 0 || keys[i].group > 7) continue;
        const gchar* name = gdk_keyval_name(keyvals[i]);
        if (names.size() <= static_cast<std::size_t>(keys[i].group)) names.resize(keys[i].group + 1);
        names[keys[i].group] = name ? name : "";
    }
    g_free(keys);
    g_free(keyvals);
    return names;
}

std::optional<WindowAction> action_for(const GdkEventKey* event) {
    const gchar* name = gdk_keyval_name(event->keyval);
    if (!name) return std::nullopt;
    const gunichar typed = gdk_keyval_to_unicode(event->keyval);
    // Only a key that types a letter of another alphabet needs the keymap.
    std::vector<std::string_view> by_group;
    if (typed > 0x7f && event->window) by_group = same_key_by_group(event);
    return shortcut_for(
        {shortcut_key(name, typed, by_group, event->hardware_keycode), modifiers_of(event->state)});
}

// The window's own keys, wheel and mouse buttons, on its GtkWindow and its
// view. Owned by the GtkWindow's handlers: the window destroys its children,
// the view among them, before it lets its own handlers go. The window
// object outlives both.
class WindowInput {
public:
    explicit WindowInput(WebViewWindow& window) : m_window(window) {}

    gboolean key_first(GdkEventKey* event);
    gboolean key_unconsumed(GdkEventKey* event);
    gboolean scroll_unconsumed(GdkEventScroll* event);
    gboolean button_pressed(GdkEventButton* event);

private:
    WebViewWindow& m_window;
};

// Before anything else sees the key: the few shortcuts the page may not
// keep, and every shortcut while the page does not answer. A key given to a
// busy page would never come back, and the keyboard user could not reach
// the message bar (F6) or reload.
gboolean WindowInput::key_first(GdkEventKey* event) {
    auto action = action_for(event);
    if (!action) return FALSE;
    auto& window = m_window;
    WebKitWebView* web_view = window.web_view();
    if (page_sees_key_first(*action) && web_view && page_answers(web_view)) return FALSE;
    perform_window_action(window, *action);
    return TRUE;
}

// After the focused widget. The web view hands every key to the page and
// swallows it; a key the page did not consume (no preventDefault) comes
// back through the window once more, and the view lets it pass that time,
// so it arrives here.
gboolean WindowInput::key_unconsumed(GdkEventKey* event) {
    auto action = action_for(event);
    if (!action || !page_sees_key_first(*action)) return FALSE;
    auto& shell_window = m_window;
    // The press was the window's, not an answer to anything in the page.
    shell_window.view().consent.input_used_by_window();
    perform_window_action(shell_window, *action);
    return TRUE;
}

gboolean WindowInput::button_pressed(GdkEventButton* event) {
    if (event->type != GDK_BUTTON_PRESS) return FALSE;
    if (event->button != kBackButton && event->button != kForwardButton) return FALSE;
    go(m_window, event->button == kBackButton ? WindowAction::back : WindowAction::forward);
    return TRUE;
}

// Ctrl+scroll zooms. Like keys, the wheel goes to the page first: a page
// that uses Ctrl+wheel itself (a design tool zooming its canvas) keeps it,
// and the engine passes on only the wheel events the page left alone.
gboolean WindowInput::scroll_unconsumed(GdkEventScroll* event) {
    if (modifiers_of(event->state) != kCtrl) return FALSE;
    auto& window = m_window;
    WebKitWebView* web_view = window.web_view();
    if (!web_view) return FALSE;
    ScrollZoom& accumulated = window.scroll_zoom();
    int steps = 0;
    if (event->direction == GDK_SCROLL_UP || event->direction == GDK_SCROLL_DOWN) {
        accumulated.reset();
        steps = event->direction == GDK_SCROLL_UP ? -1 : 1;
    } else if (event->direction == GDK_SCROLL_SMOOTH) {
        if (gdk_event_is_scroll_stop_event(reinterpret_cast<GdkEvent*>(event))) {
            accumulated.reset();
            return TRUE;
        }
        if (event->delta_y == 0) return FALSE;
        steps = accumulated.add(event->delta_y);
    } else {
        return FALSE;
    }
    double level = webkit_web_view_get_zoom_level(web_view);
    for (int i = 0; i < std::abs(steps); ++i) level = steps < 0 ? zoom_in(level) : zoom_out(level);
    if (steps != 0) set_zoom(web_view, level);
    return TRUE;
}

// F6 goes round the window's parts, in the order they stand for a reader:
// the page, the message bar, the downloads panel, the find bar, and back to
// the page, passing those that are not showing. Each is entered at its first
// control. A part that is not made yet is not showing.
struct FocusStop {
    GtkWidget* area;    // the part, to tell whether the focus is in it
    GtkWidget* target;  // where the focus goes; nullptr: not showing
};

bool focus_in(GtkWidget* focus, GtkWidget* area) {
    return focus && area && (focus == area || gtk_widget_is_ancestor(focus, area));
}

void cycle_focus(WebViewWindow& shell_window) {
    GtkWidget* page = GTK_WIDGET(shell_window.web_view());
    MessageBar* bar = shell_window.message_bar_if_made();
    FindBar* find = shell_window.find_bar_if_made();
    DownloadPanel* panel = shell_window.downloads_panel_if_made();
    const FocusStop stops[] = {
        {page, page},
        {bar ? bar->widget() : nullptr, bar ? bar->focus_target() : nullptr},
        {panel ? panel->widget() : nullptr, panel ? panel->focus_target() : nullptr},
        {find ? find->widget() : nullptr, find ? find->focus_target() : nullptr},
    };
    constexpr size_t count = std::size(stops);
    GtkWidget* focus = gtk_window_get_focus(shell_window.gtk_window());
    // Anywhere else (nothing focused, the page's own widgets) counts as the page.
    size_t here = 0;
    for (size_t i = 1; i < count; ++i)
        if (focus_in(focus, stops[i].area)) here = i;
    for (size_t step = 1; step <= count; ++step) {
        const FocusStop& next = stops[(here + step) % count];
        if (!next.target) continue;
        if (bar && next.area == bar->widget())
            bar->take_focus(focus);
        else
            gtk_widget_grab_focus(next.target);
        return;
    }
}

}  // namespace

void perform_window_action(WebViewWindow& shell_window, WindowAction action) {
    GtkWindow* window = shell_window.gtk_window();
    WebKitWebView* web_view = shell_window.web_view();
    if (!window || !web_view) return;
    switch (action) {
        case WindowAction::reload:
        case WindowAction::reload_bypassing_cache:
            // A typed reload is a page the user made; the page's own
            // location.reload() is not.
            if (const gchar* uri = webkit_web_view_get_uri(web_view)) shell_window.view().consent.user_load(uri);
            // A page that does not answer would never hear of a reload:
            // its web process is ended and the page loaded anew.
            if (!page_answers(web_view))
                restart_page(web_view);
            else if (action == WindowAction::reload)
                webkit_web_view_reload(web_view);
            else
                webkit_web_view_reload_bypass_cache(web_view);
            break;
        case WindowAction::zoom_in:
            set_zoom(web_view, zoom_in(webkit_web_view_get_zoom_level(web_view)));
            break;
        case WindowAction::zoom_out:
            set_zoom(web_view, zoom_out(webkit_web_view_get_zoom_level(web_view)));
            break;
        case WindowAction::zoom_reset:
            set_zoom(web_view, kDefaultZoom);
            break;
        case WindowAction::back:
        case WindowAction::forward:
            go(shell_window, action);
            break;
        case WindowAction::toggle_fullscreen:
            toggle_fullscreen(window);
            break;
        case WindowAction::find:
            shell_window.find_bar().open();
            break;
        case WindowAction::focus_message:
            cycle_focus(shell_window);
            break;
        case WindowAction::print:
            print(window, web_view);
            break;
        case WindowAction::quit:
            // As the close button does, so the window state is written.
            gtk_window_close(window);
            break;
    }
}

void connect_window_actions(WebViewWindow& shell_window) {
    GtkWindow* window = shell_window.gtk_window();
    auto owned = std::make_unique<WindowInput>(shell_window);
    WindowInput* input = owned.get();
    connect<&WindowInput::key_first>(window, "key-press-event", input);
    connect_after<&WindowInput::key_unconsumed>(window, "key-press-event", input);
    connect_owned<&WindowInput::scroll_unconsumed>(window, "scroll-event", std::move(owned));
    gtk_widget_add_events(GTK_WIDGET(window), GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
    connect<&WindowInput::button_pressed>(shell_window.web_view(), "button-press-event", input);
}

}  // namespace tovaru::shell::gtk
