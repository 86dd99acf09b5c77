/*
 * Tests reach everything through one shared object, whose construction registers both scheme
 * handlers on the shared web context. Opening a view prepares its scripts, window, callbacks and
 * signals, and only then loads the page. The page's asset requests are answered from the map of
 * test pages, while its command requests pass through the bridge to the recording handler, where a
 * test reads them back or waits for them. Authority and handler are shared by the views, so a
 * view's label is what tells its reports apart.
 */
#pragma once

// The shell's two schemes and its command bridge on the live web context
// (live_web_context.h), wired as the assembly wires them, for the tests of
// shell/web/gtk: the asset scheme serving the test pages, the command scheme
// answering through a recording authority and command handler, and views
// with the bridge scripts and the features' callbacks of their own.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/api/names.h"
#include "shell/web/gtk/asset_scheme.h"
#include "shell/web/gtk/bridge_scripts.h"
#include "shell/web/gtk/command_scheme.h"
#include "shell/web/gtk/navigation_signals.h"
#include "shell/web/gtk/view_callbacks.h"
#include "support/fake_shell.h"
#include "support/gtk/live_web_context.h"
#include "support/map_assets.h"
#include "support/recording_commands.h"

namespace tovaru::testing {

// One view of ours: its window, and the callbacks its signal handlers find.
struct SchemeView {
    GtkWindow* window;
    WebKitWebView* web_view;
    std::unique_ptr<shell::gtk::ViewState> state;
    std::string uri() const {
        // The engine gives null while no address has been loaded, and a std::string must not be
        // made from null.
        return webkit_web_view_get_uri(web_view) ? webkit_web_view_get_uri(web_view) : "";
    }
};

class LiveSchemes {
public:
    static LiveSchemes& get() {
        // Never deleted, because the scheme callbacks registered on the context keep a raw pointer
        // to this object. The static also keeps each scheme from being registered twice.
        static LiveSchemes* live = new LiveSchemes();
        return *live;
    }

    RecordingAuthority& authority() { return m_authority; }
    const std::string& loopback_origin() const { return LiveWebContext::get().loopback_origin(); }
    std::vector<HandledCall> handled() const { return m_handler.handled(); }
    std::optional<nlohmann::json> wait_for_report(const std::string& label) {
        std::optional<nlohmann::json> report;
        // Every poll overwrites the report; an empty result means the spinning ended before the
        // label had one.
        spin_until([&] { return (report = m_handler.last_report(label)).has_value(); });
        return report;
    }

    // Callbacks that allow every navigation.
    static shell::gtk::ViewCallbacks callbacks_for(const std::string& label) {
        shell::gtk::ViewCallbacks callbacks;
        callbacks.label = label;
        callbacks.on_navigation = [](const shell::NavigationRequest&) {
            return shell::NavigationVerdict::allow;
        };
        return callbacks;
    }

    // A view with the bridge scripts (and `start_script` after them), its
    // navigation signals connected, loading `url`: a path of the asset
    // scheme's, or a full address.
    SchemeView open(const std::string& url, shell::gtk::ViewCallbacks callbacks,
                    std::string start_script = {}) {
        // This has to read the label before the callbacks are moved away below. The bridge holds
        // the same m_app, so it can look the label up there; reusing a label replaces the earlier
        // fake window.
        m_app->add_window(callbacks.label);
        auto content = shell::gtk::adopt(webkit_user_content_manager_new());
        add_script(content.get(), shell::gtk::page_invoke_script(), nullptr);
        add_script(content.get(), shell::gtk::bridge_world_script(), shell::gtk::kBridgeWorldName);
        if (!start_script.empty()) add_script(content.get(), start_script.c_str(), nullptr);
        auto [window, web_view] = LiveWebContext::get().open_view(content.get());
        SchemeView view{window, web_view,
                        std::make_unique<shell::gtk::ViewState>(web_view, std::move(callbacks))};
        // Connected before the load, so the first navigation is put to the callbacks too. The
        // state lives on the heap, so its address holds when the view is returned by value.
        shell::gtk::connect_navigation_signals(*view.state);
        const bool full = url.starts_with("http:") || url.starts_with(std::string(shell::kAssetScheme) + ":");
        // "page.html" becomes "://localhost/page.html" behind the asset scheme's name; a path is
        // given without a leading slash, since one is added here.
        const std::string address = full ? url : std::string(shell::kAssetScheme) + "://localhost/" + url;
        webkit_web_view_load_uri(web_view, address.c_str());
        return view;
    }
    // The label comes first here, whereas the overload above begins with the URL.
    SchemeView open(const std::string& label, const std::string& url, std::string start_script = {}) {
        return open(url, callbacks_for(label), std::move(start_script));
    }
    static void close(SchemeView& view) {
        // The widget goes before the state, as its signal handlers may still use the state while
        // it is destroyed. With the window cleared, a second close does nothing.
        if (view.window) gtk_widget_destroy(GTK_WIDGET(view.window));
        view.window = nullptr;
        view.state.reset();
    }

private:
    LiveSchemes() {
        WebKitWebContext* context = LiveWebContext::get().context();
        webkit_web_context_register_uri_scheme(
            context, shell::kAssetScheme,
            [](WebKitURISchemeRequest* request, gpointer self) {
                shell::gtk::serve_asset(request, &static_cast<LiveSchemes*>(self)->m_assets);
            },
            this, nullptr);
        webkit_web_context_register_uri_scheme(
            context, shell::kCommandScheme,
            [](WebKitURISchemeRequest* request, gpointer self) {
                shell::gtk::serve_command(request, static_cast<LiveSchemes*>(self)->m_bridge);
            },
            this, nullptr);
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
        webkit_security_manager_register_uri_scheme_as_secure(security, shell::kAssetScheme);
        webkit_security_manager_register_uri_scheme_as_secure(security, shell::kCommandScheme);
        // Pages and commands have different schemes and so different origins; without this the
        // engine would refuse a page's cross-origin requests to the command scheme.
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, shell::kCommandScheme);
    }

    // A null world means the page's own script world, for which the engine has a separate
    // constructor. Scripts run in the top frame only, before the page's own, and the null lists
    // leave them unrestricted by address.
    static void add_script(WebKitUserContentManager* content, const char* source, const char* world) {
        WebKitUserScript* script =
            world ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                                     nullptr, nullptr)
                  : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                           WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        // The content manager keeps its own reference.
        webkit_user_script_unref(script);
    }

    RecordingAuthority m_authority;
    RecordingHandler m_handler;
    MapAssets m_assets{test_assets()};
    std::shared_ptr<FakeApp> m_app = std::make_shared<FakeApp>();
    // Declared after m_app because its initializer copies that pointer, and members are
    // initialized in declaration order.
    shell::gtk::CommandBridge m_bridge{
        &m_authority, [this](const shell::CommandCall& call) { return m_handler.handle(call); }, m_app};
};

}  // namespace tovaru::testing
