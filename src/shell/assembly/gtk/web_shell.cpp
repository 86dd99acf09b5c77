#include "shell/assembly/gtk/web_shell.h"

#include <optional>
#include <vector>

#include "shell/api/names.h"
#include "shell/downloads/gtk/download_signals.h"
#include "shell/glib/signal_connect.h"
#include "shell/web/gtk/asset_scheme.h"
#include "shell/web/gtk/bridge_scripts.h"
#include "shell/web/gtk/developer_tools.h"
#include "shell/web/gtk/load_failures.h"
#include "shell/web/gtk/navigation_signals.h"
#include "shell/web/gtk/network_return.h"
#include "shell/web/gtk/permission_requests.h"
#include "shell/web/gtk/web_process_sandbox.h"
#include "shell/web/library_cache.h"
#include "shell/web/spell_languages.h"
#include "shell/window/gtk/context_menu.h"
#include "shell/window/gtk/unresponsive_page.h"
#include "shell/window/gtk/web_process_recovery.h"
#include "shell/window/ui_texts.h"

namespace tovaru::shell::gtk {

namespace {

std::vector<std::string> locale_names() {
    std::vector<std::string> names;
    for (const gchar* const* name = g_get_language_names(); name && *name; ++name) names.emplace_back(*name);
    return names;
}

// The engine's spell checker (Enchant with the installed Hunspell
// dictionaries) in the user's languages. A language without a dictionary is
// skipped by the engine; with none at all nothing is underlined.
void enable_spell_checking(WebKitWebContext* context) {
    webkit_web_context_set_spell_checking_enabled(context, TRUE);
    const auto languages = spell_checking_languages(locale_names());
    if (languages.empty()) return;
    std::vector<const gchar*> list;
    for (const auto& language : languages) list.push_back(language.c_str());
    list.push_back(nullptr);
    webkit_web_context_set_spell_checking_languages(context, list.data());
}

std::string under(const gchar* base, const std::string& identifier) {
    GCharPtr path(g_build_filename(base, identifier.c_str(), nullptr));
    return path.get();
}

// The ordinary persistent store (cookies, local storage, caches), kept in
// folders of the application's own rather than shared with other WebKit apps.
GObjectPtr<WebKitWebContext> make_context(const std::string& identifier) {
    const std::string data_dir = under(g_get_user_data_dir(), identifier);
    // The user's cache folder, not the libraries' own that XDG_CACHE_HOME may
    // now name: the HTTP cache and HSTS store stay where earlier runs kept them.
    const std::string cache_dir = under(user_cache_folder().c_str(), identifier);
    auto manager = adopt(webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                         "base-cache-directory", cache_dir.c_str(), nullptr));
    const std::string cookies = under(data_dir.c_str(), "cookies.sqlite");
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(manager.get()), cookies.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
}

void add_script(WebKitUserContentManager* content, const char* source, const char* world) {
    WebKitUserScript* script =
        world ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr,
                                                 nullptr)
              : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

void set_icon(GtkWindow* window, const WindowIcon& icon) {
    const size_t expected = static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height) * 4;
    if (icon.width <= 0 || icon.height <= 0 || icon.rgba.size() != expected) return;
    GBytesPtr bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
    auto pixbuf = adopt(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                  icon.height, icon.width * 4));
    if (pixbuf) gtk_window_set_icon(window, pixbuf.get());
}

// The window's pages as addresses of the asset scheme.
struct WindowPages {
    std::string first;
    std::string stopped;  // empty: no stopped page, the window just reloads
    std::string failure;  // empty: the engine's own page for a failed load
};

std::optional<WindowPages> resolve_pages(const WindowOptions& options) {
    auto base = Url::parse(std::string(kAssetScheme) + "://" + kAssetHost + "/");
    auto first = base ? base->join(options.first_page) : std::nullopt;
    if (!first) return std::nullopt;
    auto stopped = options.stopped_page.empty() ? std::nullopt : base->join(options.stopped_page);
    auto failure = options.failure_page.empty() ? std::nullopt : base->join(options.failure_page);
    return WindowPages{first->str(), stopped ? stopped->str() : "", failure ? failure->str() : ""};
}

// A web view of the shell's context with the bridge scripts in its pages.
WebKitWebView* make_web_view(WebKitWebContext* context, const WindowOptions& options) {
    auto content = adopt(webkit_user_content_manager_new());
    // The invoke function must exist before any script of the page, the
    // features' own document-start script included.
    add_script(content.get(), page_invoke_script(), nullptr);
    add_script(content.get(), bridge_world_script(), kBridgeWorldName);
    if (!options.document_start_script.empty())
        add_script(content.get(), options.document_start_script.c_str(), nullptr);

    auto* web_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                                  "user-content-manager", content.get(), nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(web_view);
    webkit_settings_set_enable_developer_extras(settings, kDeveloperTools ? TRUE : FALSE);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
    return web_view;
}

// The shell's own behaviour bound to the view: navigation, permissions, the
// context menu, recovery from a crash and from a page that stops answering,
// failed loads, and the network's return told to the shell's own pages.
void connect_web_view(WebViewWindow& window, const WindowPages& pages) {
    WebKitWebView* web_view = window.web_view();
    connect_navigation_signals(window.view());
    connect_permission_requests(web_view);
    connect_context_menu(web_view, window.texts());
    recover_when_web_process_ends(web_view, pages.first, pages.stopped, window.texts());
    window.announce_arrival_after(pages.first);
    watch_responsiveness(window);
    show_failures_on_own_page(web_view, pages.failure);
    pass_network_return_to_own_pages(web_view);
}

// The top-level window, before its content: title, size and icon.
GtkWindow* make_toplevel(const WindowOptions& options, const WindowIcon& icon, WebKitWebView* web_view) {
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window, options.title.c_str());
    if (options.width > 0 && options.height > 0) gtk_window_set_default_size(window, options.width, options.height);
    // The minimum is set on the web view, so it bounds the content area and
    // not the frame around it.
    gtk_widget_set_size_request(GTK_WIDGET(web_view), options.min_width > 0 ? options.min_width : -1,
                                options.min_height > 0 ? options.min_height : -1);
    set_icon(window, icon);
    return window;
}

}  // namespace

WebShell::WebShell(ShellConfig config, CommandHandler handler, std::shared_ptr<ShellAppHandle> app,
                   WindowTracker track)
    : m_config(std::move(config)),
      m_app(app),
      m_bridge{m_config.authority, std::move(handler), std::move(app)},
      m_track(std::move(track)),
      m_context(make_context(m_config.identifier)) {
    // Before anything can start a web process.
    confine_web_processes(m_context.get());
    webkit_web_context_register_uri_scheme(
        m_context.get(), kAssetScheme,
        [](WebKitURISchemeRequest* request, gpointer self) {
            serve_asset(request, static_cast<WebShell*>(self)->m_config.assets);
        },
        this, nullptr);
    webkit_web_context_register_uri_scheme(
        m_context.get(), kCommandScheme,
        [](WebKitURISchemeRequest* request, gpointer self) {
            serve_command(request, static_cast<WebShell*>(self)->m_bridge);
        },
        this, nullptr);

    WebKitSecurityManager* security = webkit_web_context_get_security_manager(m_context.get());
    // Both schemes are ours and count as secure contexts, so the start page
    // may use https and a https page may call commands without mixed-content
    // blocking.
    webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
    webkit_security_manager_register_uri_scheme_as_secure(security, kCommandScheme);
    // Command calls are cross-origin fetches from every page; CORS lets the
    // engine send them with the caller's Origin and lets our answer, which
    // names that origin, be read by that caller only.
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kCommandScheme);

    const auto texts = download_texts(native_language_from_environment());
    const auto show_message = [app = m_app.get()](const std::string& label, WindowMessage message) {
        if (auto window = app->find_window(label)) window->show_message(std::move(message));
    };
    const auto announce = [app = m_app.get()](const std::string& label, const std::string& text) {
        if (auto window = app->find_window(label)) window->announce(text);
    };
    connect_download_signals(m_context.get(), {&m_app->downloads(), texts, show_message, announce});
    // The desktop tells of downloads only while their window is elsewhere.
    const auto window_is_focused = [app = m_app.get()](const std::string& label) {
        auto window = app->find_window(label);
        return window && window->is_focused().value_or(false);
    };
    // Why a download failed.
    m_failure_notices =
        std::make_unique<FailureNotices>(m_app->notifier(), m_config.product_name, window_is_focused);
    m_app->downloads().add_observer(*m_failure_notices);
    // And what finished, once per burst.
    m_finished_notices =
        std::make_unique<FinishedNotices>(m_app->notifier(), m_app->file_viewer(), texts, window_is_focused);
    m_app->downloads().add_observer(*m_finished_notices);
    enable_spell_checking(m_context.get());
}

std::string WebShell::create_window(const WindowOptions& options) {
    if (options.label.empty()) return "a window needs a label";
    if (m_app->find_window(options.label)) return "a window labelled " + options.label + " already exists";
    const auto pages = resolve_pages(options);
    if (!pages) return "the first page " + options.first_page + " is not a valid address";

    const Language language = native_language_from_environment();
    WebKitWebView* web_view = make_web_view(m_context.get(), options);
    GtkWindow* toplevel = make_toplevel(options, m_config.icon, web_view);
    auto window = std::make_shared<WebViewWindow>(
        toplevel, web_view, ViewCallbacks{options.callbacks, options.label, &m_app->opener()},
        WebViewWindow::Texts{ui_texts(language), download_texts(language)},
        WebViewWindow::Services{m_app->opener(), m_app->file_viewer(), m_app->downloads()});
    connect_web_view(*window, *pages);

    m_app->add_window(window);
    follow_destruction(toplevel, window);
    if (m_track) m_track(toplevel, web_view, options.label);
    // The first page is the user's: starting the app made it.
    window->view().consent.user_load(pages->first);
    webkit_web_view_load_uri(web_view, pages->first.c_str());
    gtk_widget_show_all(GTK_WIDGET(toplevel));
    return {};
}

void WebShell::follow_destruction(GtkWindow* window, const std::shared_ptr<WebViewWindow>& shell_window) {
    connect_owned_call(window, "destroy", [this, shell_window] {
        shell_window->detach();
        window_destroyed(shell_window->label());
    });
}

void WebShell::window_destroyed(const std::string& label) {
    if (m_app->remove_window(label) == 0 && m_on_last_closed) m_on_last_closed();
}

}  // namespace tovaru::shell::gtk
