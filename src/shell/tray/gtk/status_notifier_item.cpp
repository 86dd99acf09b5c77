#include "shell/tray/gtk/status_notifier_item.h"

#include <unistd.h>

#include <atomic>
#include <utility>

#include "shell/downloads/download_texts.h"
#include "shell/glib/gobject_ptr.h"
#include "shell/glib/main_thread.h"
#include "shell/desktop_integration/gtk/session_bus.h"
#include "shell/tray/gtk/dbus_menu.h"
#include "shell/tray/gtk/tray_pixmaps.h"

namespace tovaru::shell::gtk {

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr int kRegisterTimeoutMs = 10000;

constexpr const char* kItemXml = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="Activate"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="Scroll"><arg type="i" direction="in"/><arg type="s" direction="in"/></method>
    <method name="ProvideXdgActivationToken"><arg type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg type="s"/></signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* item_interface() {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
    return node->interfaces[0];
}

// Each item of the process gets a name of its own, as the protocol asks:
// org.kde.StatusNotifierItem-<pid>-<n>.
std::string next_item_name() {
    static std::atomic<unsigned> counter{0};
    return std::string(kItemInterface) + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

// Lives on the main context only.
struct StatusNotifierTray::State {
    TrayOptions options;
    std::optional<std::int64_t> count;
    std::size_t running_downloads = 0;
    std::vector<ArgbPixmap> pixmaps;
    std::shared_ptr<DbusMenu> menu;
    std::string name;
    std::string activation_token;

    GObjectPtr<GDBusConnection> bus;
    guint item_object = 0;
    guint menu_object = 0;
    guint owned_name = 0;
    guint watcher_watch = 0;
    bool withdrawn = false;

    void withdraw();
};

namespace {

using SharedState = std::shared_ptr<StatusNotifierTray::State>;
using WeakState = std::weak_ptr<StatusNotifierTray::State>;

gpointer new_weak(const SharedState& state) { return new WeakState(state); }
void delete_weak(gpointer data) { delete static_cast<WeakState*>(data); }
SharedState lock(gpointer data) { return static_cast<WeakState*>(data)->lock(); }

GVariant* pixmaps_variant(const std::vector<ArgbPixmap>& pixmaps) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    for (const auto& pixmap : pixmaps) {
        GVariant* bytes =
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixmap.argb.data(), pixmap.argb.size(), 1);
        g_variant_builder_add(&builder, "(ii@ay)", pixmap.width, pixmap.height, bytes);
    }
    return g_variant_builder_end(&builder);
}

GVariant* no_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

// The unread count and the downloads that run, a line each.
GVariant* tooltip_variant(const StatusNotifierTray::State& state) {
    std::string text = state.count ? tray_texts(state.options.language).unread(*state.count) : "";
    if (state.running_downloads > 0) {
        // In the tray's own language, so that its lines never mix two.
        const auto texts = download_texts(state.options.language);
        // Appended piece by piece: GCC 12 at -O3 takes `"\n" + text` (an
        // insert at the front of a temporary) for a copy that may overlap.
        if (!text.empty()) text += '\n';
        text += texts.running(state.running_downloads);
    }
    return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), state.options.title.c_str(), text.c_str());
}

GVariant* get_item_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                            GError** error, gpointer data) {
    auto state = lock(data);
    if (!state) {
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_FAILED, "the tray icon is gone");
        return nullptr;
    }
    const std::string property = name;
    // ApplicationStatus: the item tells about the application's state (here,
    // what is unread), as opposed to a communication or hardware item.
    if (property == "Category") return g_variant_new_string("ApplicationStatus");
    if (property == "Id") return g_variant_new_string(state->options.id.c_str());
    if (property == "Title") return g_variant_new_string(state->options.title.c_str());
    if (property == "Status") return g_variant_new_string("Active");
    if (property == "WindowId") return g_variant_new_int32(0);
    // No icon name: a panel would prefer the themed icon to the pixmaps and
    // the count drawn on them would never show.
    if (property == "IconName" || property == "OverlayIconName" || property == "AttentionIconName" ||
        property == "AttentionMovieName")
        return g_variant_new_string("");
    if (property == "IconPixmap") return pixmaps_variant(state->pixmaps);
    if (property == "OverlayIconPixmap" || property == "AttentionIconPixmap") return no_pixmaps();
    if (property == "ToolTip") return tooltip_variant(*state);
    // A click activates the item; the menu is for the secondary button.
    if (property == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (property == "Menu") return g_variant_new_object_path(kMenuPath);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no such property");
    return nullptr;
}

void call_item_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto state = lock(data);
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (!state) return;
    // A panel on Wayland sends the click's token just before Activate; it is
    // good for that one click only.
    if (g_strcmp0(method, "ProvideXdgActivationToken") == 0) {
        const gchar* token = nullptr;
        g_variant_get(parameters, "(&s)", &token);
        state->activation_token = token;
        return;
    }
    // Only the primary click does something: the menu covers the rest, and
    // scrolling over the icon has nothing to change.
    if (g_strcmp0(method, "Activate") != 0) return;
    const std::string token = std::exchange(state->activation_token, {});
    if (state->options.on_activate) state->options.on_activate(token);
}

void register_with_watcher(const SharedState& state) {
    if (!state->bus.get() || state->name.empty()) return;
    // The reply is not needed: a watcher that refuses simply shows nothing,
    // and a later watcher gets asked again when it appears.
    g_dbus_connection_call(state->bus.get(), kWatcherName, kWatcherPath, kWatcherName,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", state->name.c_str()), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, kRegisterTimeoutMs, nullptr, nullptr, nullptr);
}

void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
    if (auto state = lock(data)) register_with_watcher(state);
}

void on_name_acquired(GDBusConnection* bus, const gchar*, gpointer data) {
    auto state = lock(data);
    if (!state || state->watcher_watch) return;
    // Watching starts once our name is ours, so a watcher never looks the
    // item up under a name that does not answer yet. The watcher forgets the
    // item when it goes away; the "appeared" callback registers it with
    // each watcher that comes (a restarted panel included).
    state->watcher_watch =
        g_bus_watch_name_on_connection(bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, on_watcher_appeared,
                                       nullptr, new_weak(state), delete_weak);
}

void publish(const SharedState& state, GDBusConnection* bus) {
    if (state->withdrawn || state->bus.get()) return;
    state->bus = retain(bus);
    static const GDBusInterfaceVTable vtable{call_item_method, get_item_property, nullptr, {}};
    state->item_object = g_dbus_connection_register_object(bus, kItemPath, item_interface(), &vtable,
                                                           new_weak(state), delete_weak, nullptr);
    state->menu_object = DbusMenu::publish(state->menu, bus, kMenuPath);
    state->name = next_item_name();
    state->owned_name = g_bus_own_name_on_connection(bus, state->name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                                     on_name_acquired, nullptr, new_weak(state), delete_weak);
}

void emit(const SharedState& state, const char* signal) {
    if (!state->bus.get()) return;
    g_dbus_connection_emit_signal(state->bus.get(), nullptr, kItemPath, kItemInterface, signal, nullptr,
                                  nullptr);
}

}  // namespace

void StatusNotifierTray::State::withdraw() {
    withdrawn = true;
    if (!bus.get()) return;
    if (watcher_watch) g_bus_unwatch_name(watcher_watch);
    if (owned_name) g_bus_unown_name(owned_name);
    if (item_object) g_dbus_connection_unregister_object(bus.get(), item_object);
    if (menu_object) g_dbus_connection_unregister_object(bus.get(), menu_object);
    watcher_watch = owned_name = item_object = menu_object = 0;
    bus = {};
}

StatusNotifierTray::StatusNotifierTray(TrayOptions options) : m_state(std::make_shared<State>()) {
    m_state->options = std::move(options);
    m_state->pixmaps = draw_tray_pixmaps(m_state->options.mark, std::nullopt);
    const TrayTexts& texts = tray_texts(m_state->options.language);
    // The entries hold the state weakly: the menu may outlive the tray
    // while the bus finishes a call.
    auto open = [weak = WeakState(m_state)] {
        auto state = weak.lock();
        if (state && !state->withdrawn && state->options.on_activate) state->options.on_activate({});
    };
    auto quit = [weak = WeakState(m_state)] {
        auto state = weak.lock();
        if (state && !state->withdrawn && state->options.on_quit) state->options.on_quit();
    };
    m_state->menu =
        std::make_shared<DbusMenu>(std::vector<MenuEntry>{{texts.open, open}, {texts.quit, quit}});
    with_session_bus([state = m_state](GDBusConnection* bus) {
        if (bus) publish(state, bus);
    });
}

StatusNotifierTray::~StatusNotifierTray() {
    run_on_main_thread([state = m_state] { state->withdraw(); });
}

namespace {

// The tray's part in showing downloads: its tooltip counts those that run.
class TrayDownloads : public DownloadActivityView {
public:
    explicit TrayDownloads(std::weak_ptr<StatusNotifierTray::State> state) : m_state(std::move(state)) {}
    void show_downloads(const DownloadsSummary& summary) override {
        run_on_main_thread([weak = m_state, running = summary.running] {
            auto state = weak.lock();
            if (!state || state->withdrawn || state->running_downloads == running) return;
            state->running_downloads = running;
            emit(state, "NewToolTip");
        });
    }

private:
    std::weak_ptr<StatusNotifierTray::State> m_state;
};

}  // namespace

std::unique_ptr<DownloadActivityView> StatusNotifierTray::download_view() {
    return std::make_unique<TrayDownloads>(m_state);
}

void StatusNotifierTray::set_count(std::optional<std::int64_t> count) {
    run_on_main_thread([state = m_state, count] {
        if (state->withdrawn || state->count == count) return;
        state->count = count;
        state->pixmaps = draw_tray_pixmaps(state->options.mark, count);
        // Panels read the properties again when told they changed.
        emit(state, "NewIcon");
        emit(state, "NewToolTip");
    });
}

}  // namespace tovaru::shell::gtk
