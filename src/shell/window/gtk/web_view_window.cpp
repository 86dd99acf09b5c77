#include "shell/window/gtk/web_view_window.h"

#include <utility>

#include "shell/glib/gobject_ptr.h"
#include "shell/glib/main_thread.h"
#include "shell/glib/signal_connect.h"
#include "shell/presenting/gtk/display_backend.h"
#include "shell/window/gtk/window_actions.h"

namespace tovaru::shell::gtk {

namespace {

bool minimized_now(GtkWindow* window) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    return surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_ICONIFIED);
}

// Whether the page the view has finished loading came as asked: a web page
// the server answered with success. A failure shown in a page's place has
// no such answer behind it.
bool arrived_as_asked(WebKitWebView* web_view) {
    const gchar* uri = webkit_web_view_get_uri(web_view);
    if (!uri || !(g_str_has_prefix(uri, "https:") || g_str_has_prefix(uri, "http:"))) return false;
    WebKitWebResource* resource = webkit_web_view_get_main_resource(web_view);
    WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
    const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
    return status >= 200 && status < 300;
}

}  // namespace

WebViewWindow::WebViewWindow(GtkWindow* window, WebKitWebView* web_view, ViewCallbacks callbacks, Texts texts,
                             Services services)
    : m_window(window),
      m_web_view(web_view),
      m_column(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)),
      m_view(web_view, std::move(callbacks)),
      m_texts(std::move(texts)),
      m_services(services),
      m_presenter(window) {
    // The page takes all the room the bars and the panel leave it.
    gtk_box_pack_start(GTK_BOX(m_column), GTK_WIDGET(web_view), TRUE, TRUE, 0);
    // Made with the window, before it is shown: an empty box that takes no
    // room, and screen readers meet the window's alert from the start, so
    // each announcement is heard as the alert showing again.
    m_announcer = std::make_unique<Announcer>();
    gtk_box_pack_start(GTK_BOX(m_column), m_announcer->widget(), FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), m_column);
    connect_window_actions(*this);
    m_services.downloads.add_observer(*this);
}

WebViewWindow::~WebViewWindow() {
    if (m_window) m_services.downloads.remove_observer(*this);
}

void WebViewWindow::detach() {
    if (!m_window) return;
    m_services.downloads.remove_observer(*this);
    m_presenter.forget_window();
    m_window = nullptr;
    m_web_view = nullptr;
}

// The message bar goes above everything, the find bar below it.
MessageBar& WebViewWindow::message_bar() {
    if (!m_message_bar) {
        m_message_bar = std::make_unique<MessageBar>(m_web_view, m_texts.ui);
        gtk_box_pack_start(GTK_BOX(m_column), m_message_bar->widget(), FALSE, FALSE, 0);
        gtk_box_reorder_child(GTK_BOX(m_column), m_message_bar->widget(), 0);
    }
    return *m_message_bar;
}

FindBar& WebViewWindow::find_bar() {
    if (!m_find_bar) {
        m_find_bar = std::make_unique<FindBar>(m_web_view, m_texts.ui,
                                               [this](const std::string& text) { announcer().say(text); });
        gtk_box_pack_start(GTK_BOX(m_column), m_find_bar->widget(), FALSE, FALSE, 0);
        gtk_box_reorder_child(GTK_BOX(m_column), m_find_bar->widget(), m_message_bar ? 1 : 0);
        gtk_widget_show(m_find_bar->widget());
    }
    return *m_find_bar;
}

Announcer& WebViewWindow::announcer() { return *m_announcer; }

// Below the page, only while there is something to show.
DownloadPanel& WebViewWindow::downloads_panel() {
    if (!m_downloads_panel) {
        DownloadList& list = m_services.downloads;
        m_downloads_panel = std::make_unique<DownloadPanel>(m_web_view, m_texts.downloads, m_services.opener,
                                                            m_services.file_viewer,
                                                            [&list](Download::Id id) { list.cancel(id); });
        gtk_box_pack_end(GTK_BOX(m_column), m_downloads_panel->widget(), FALSE, FALSE, 0);
    }
    return *m_downloads_panel;
}

void WebViewWindow::download_changed(const Download& download) {
    if (!m_window || download.window != label()) return;
    downloads_panel().show_download(download);
    if (auto line = m_download_speech.on_change(download); !line.empty()) announcer().say(line);
}

void WebViewWindow::announce_arrival_after(std::string first_page) {
    m_first_page = std::move(first_page);
    connect<&WebViewWindow::page_load_changed>(m_web_view, "load-changed", this);
}

void WebViewWindow::page_load_changed(WebKitLoadEvent event) {
    if (event != WEBKIT_LOAD_FINISHED || !m_web_view) return;
    const gchar* uri = webkit_web_view_get_uri(m_web_view);
    const bool first_page = uri && m_first_page == uri;
    if (m_arrival.page_loaded(first_page, !first_page && arrived_as_asked(m_web_view))) say_open();
}

void WebViewWindow::say_open() {
    // The page says which language it is in; asked once it has loaded.
    // Whatever the page answers only picks one of our two fixed texts, so
    // its own script may be the one answering. The answer comes back later,
    // when the window may be gone.
    auto* weak = new std::weak_ptr<WebViewWindow>(weak_from_this());
    webkit_web_view_evaluate_javascript(
        m_web_view, "document.documentElement ? document.documentElement.lang : ''", -1, nullptr, nullptr,
        nullptr,
        +[](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::weak_ptr<WebViewWindow>> weak(
                static_cast<std::weak_ptr<WebViewWindow>*>(data));
            GError* error = nullptr;
            JSCValue* value =
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
            g_clear_error(&error);
            std::string lang;
            if (value && jsc_value_is_string(value)) {
                GCharPtr text(jsc_value_to_string(value));
                lang = text.get();
            }
            if (value) g_object_unref(value);
            auto self = weak->lock();
            if (!self || !self->m_window) return;
            const gchar* title = gtk_window_get_title(self->m_window);
            self->announcer().say(window_open_text(page_language(lang), title ? title : ""));
        },
        weak);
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
                self.m_presenter.present(token);
            } else if (restoring) {
                // The un-minimise asked for in this same turn has not been
                // reported yet: present once it has, so the launch's token
                // still reaches the window and the attention mark still
                // follows where the desktop refuses the focus.
                self.m_presenter.present_once_restored(token);
            }
        },
        activation_token);
}

void WebViewWindow::show_message(WindowMessage message) {
    // The message's actions run on the main thread, so the message is made
    // and destroyed there too, whichever thread asked.
    auto shared = std::make_shared<WindowMessage>(std::move(message));
    run_on_main_thread([self = shared_from_this(), shared] {
        if (self->m_window) self->message_bar().show(std::move(*shared));
    });
}

void WebViewWindow::announce(const std::string& text) {
    request([](WebViewWindow& self, const std::string& words) { self.announcer().say(words); }, text);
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
