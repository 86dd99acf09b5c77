#include "shell/gtk/web_view_window.h"

// GTK may be built without its X11 backend; gdkconfig.h (through the
// header above) says which backends there are.
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "shell/gtk/main_thread.h"

namespace tovaru::shell::gtk {

namespace {

bool minimized_now(GtkWindow* window) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    return surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_ICONIFIED);
}

// Window managers refuse focus requests stamped with "no time" as focus
// stealing; on X11 the server's current time is a stamp they accept.
guint32 focus_timestamp(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (surface && GDK_IS_X11_WINDOW(surface)) return gdk_x11_get_server_time(surface);
#endif
    (void)window;
    return GDK_CURRENT_TIME;
}

}  // namespace

WebViewWindow::WebViewWindow(std::string label, GtkWindow* window, WebKitWebView* web_view)
    : m_label(std::move(label)), m_window(window), m_web_view(web_view) {}

void WebViewWindow::detach() {
    m_window = nullptr;
    m_web_view = nullptr;
}

void WebViewWindow::request(void (*action)(WebViewWindow&, const std::string&), std::string argument) {
    run_on_main_thread([self = shared_from_this(), action, argument = std::move(argument)] {
        if (self->m_window) action(*self, argument);
    });
}

void WebViewWindow::navigate(const std::string& url) {
    request([](WebViewWindow& self,
               const std::string& target) { webkit_web_view_load_uri(self.m_web_view, target.c_str()); },
            url);
}

void WebViewWindow::unminimize() {
    request([](WebViewWindow& self, const std::string&) { gtk_window_deiconify(self.m_window); });
}

void WebViewWindow::show() {
    request([](WebViewWindow& self, const std::string&) {
        gtk_widget_show(GTK_WIDGET(self.m_window));
        gtk_window_present_with_time(self.m_window, focus_timestamp(self.m_window));
    });
}

void WebViewWindow::focus() {
    request([](WebViewWindow& self, const std::string&) {
        // Focus goes only to a window the user can see at this moment; a
        // minimised or hidden one is left alone.
        if (!gtk_widget_get_visible(GTK_WIDGET(self.m_window)) || minimized_now(self.m_window)) return;
        gtk_window_present_with_time(self.m_window, focus_timestamp(self.m_window));
    });
}

std::optional<bool> WebViewWindow::is_focused() {
    return ask_main_thread<bool>([self = shared_from_this()]() -> std::optional<bool> {
        if (!self->m_window) return std::nullopt;
        return gtk_window_is_active(self->m_window) || gtk_window_has_toplevel_focus(self->m_window);
    });
}

std::optional<bool> WebViewWindow::is_minimized() {
    return ask_main_thread<bool>([self = shared_from_this()]() -> std::optional<bool> {
        if (!self->m_window) return std::nullopt;
        return minimized_now(self->m_window);
    });
}

std::optional<std::string> WebViewWindow::current_url() {
    return ask_main_thread<std::string>([self = shared_from_this()]() -> std::optional<std::string> {
        if (!self->m_web_view) return std::nullopt;
        const gchar* uri = webkit_web_view_get_uri(self->m_web_view);
        if (!uri) return std::nullopt;
        return std::string(uri);
    });
}

}  // namespace tovaru::shell::gtk
