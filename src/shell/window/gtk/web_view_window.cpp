#include "shell/window/gtk/web_view_window.h"

#include <utility>

#include "shell/presenting/gtk/display_backend.h"
#include "shell/window/gtk/announcer.h"
#include "shell/window/gtk/message_bar.h"
#include "shell/runtime/gtk/main_thread.h"
#include "shell/presenting/gtk/window_presenter.h"

namespace tovaru::shell::gtk {

namespace {

bool minimized_now(GtkWindow* window) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    return surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_ICONIFIED);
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
    request([](WebViewWindow& self, const std::string&) {
        self.m_restore_requested = minimized_now(self.m_window);
        gtk_window_deiconify(self.m_window);
    });
}

void WebViewWindow::show() {
    request([](WebViewWindow& self, const std::string&) {
        gtk_widget_show(GTK_WIDGET(self.m_window));
        // Brought to the front with whatever the display server grants
        // unasked (on X11 the focus, stamped with the server's time); the
        // focus request that follows carries the token. It matters for a
        // window that was unmapped behind GTK's back: GDK takes that for
        // minimised until the map comes back, so the focus request skips it.
        display_backend(self.m_window).present(self.m_window, ActivationToken());
    });
}

void WebViewWindow::focus(const ActivationToken& activation_token) {
    request(
        [](WebViewWindow& self, const std::string& token) {
            // Focus goes only to a window the user can see; a hidden one, or
            // one minimised that nobody asked to restore, is left alone.
            const bool restoring = std::exchange(self.m_restore_requested, false);
            if (!gtk_widget_get_visible(GTK_WIDGET(self.m_window))) return;
            if (!minimized_now(self.m_window)) {
                present_window(self.m_window, token);
            } else if (restoring) {
                // The un-minimise asked for in this same turn has not been
                // reported yet: present once it has, so the launch's token
                // still reaches the window and the attention mark still
                // follows where the desktop refuses the focus.
                present_window_once_restored(self.m_window, token);
            }
        },
        activation_token);
}

void WebViewWindow::show_message(WindowMessage message) {
    // The message's actions run on the main thread, so the message is made
    // and destroyed there too, whichever thread asked.
    auto shared = std::make_shared<WindowMessage>(std::move(message));
    run_on_main_thread([self = shared_from_this(), shared] {
        if (!self->m_window) return;
        if (MessageBar* bar = MessageBar::of_window(self->m_window)) bar->show(std::move(*shared));
    });
}

void WebViewWindow::announce(const std::string& text) {
    request([](WebViewWindow& self, const std::string& words) { announce_in(self.m_window, words); }, text);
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
