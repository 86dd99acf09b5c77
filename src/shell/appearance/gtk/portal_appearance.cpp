#include "shell/appearance/gtk/portal_appearance.h"

#include <gio/gio.h>

#include <set>
#include <string>
#include <utility>

#include "shell/appearance/desktop_appearance.h"
#include "shell/appearance/gtk/gtk_appearance.h"
#include "shell/glib/gobject_ptr.h"
#include "shell/desktop_integration/gtk/session_bus.h"

namespace tovaru::shell::gtk {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";

// `Read` wraps the value in a second variant (its reply is declared `v` and
// carries the setting's own `v`); `ReadOne`, which does not, is missing from
// older portals. So every level of variant is taken off, which also reads a
// portal that some day sends the value bare.
SettingValue setting_value(GVariant* value) {
    GVariant* inner = g_variant_ref(value);
    while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
        GVariant* unwrapped = g_variant_get_variant(inner);
        g_variant_unref(inner);
        inner = unwrapped;
    }
    SettingValue result = UnexpectedValue{};
    if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) {
        result = static_cast<std::uint32_t>(g_variant_get_uint32(inner));
    } else if (g_variant_is_of_type(inner, G_VARIANT_TYPE_BOOLEAN)) {
        result = static_cast<bool>(g_variant_get_boolean(inner));
    }
    g_variant_unref(inner);
    return result;
}

}  // namespace

// Touched only on the main thread: the bus's callbacks run there.
struct PortalAppearance::State {
    DesktopAppearance appearance;
    GtkAppearance gtk;
    GObjectPtr<GDBusConnection> bus;
    guint subscription = 0;
    // Followed settings the portal announced a change of: a read of one
    // that answers later carries an older value and is dropped.
    std::set<std::pair<std::string, std::string>> announced;

    // Whether the setting is one that is followed.
    bool take(const std::string& name_space, const std::string& key, GVariant* value) {
        if (!appearance.take(name_space, key, setting_value(value))) return false;
        gtk.apply(appearance.decision());
        return true;
    }

    ~State() {
        if (bus && subscription) g_dbus_connection_signal_unsubscribe(bus.get(), subscription);
    }
};

namespace {

using StateRef = std::weak_ptr<PortalAppearance::State>;

struct PendingRead {
    StateRef state;
    std::string name_space;
    std::string key;
};

void on_read_reply(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingRead> read(static_cast<PendingRead*>(data));
    // No portal, no settings interface, or a setting it does not publish:
    // the error means "not published", and GTK's own value stands.
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
    if (!reply) return;
    auto state = read->state.lock();
    if (state && !state->announced.contains({read->name_space, read->key})) {
        GVariant* value = g_variant_get_child_value(reply, 0);
        state->take(read->name_space, read->key, value);
        g_variant_unref(value);
    }
    g_variant_unref(reply);
}

void on_setting_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer data) {
    auto state = static_cast<StateRef*>(data)->lock();
    if (!state || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
    const gchar* name_space = nullptr;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    g_variant_get(parameters, "(&s&sv)", &name_space, &key, &value);
    // GNOME's portal announces every key of its many namespaces; only the
    // followed ones are remembered, so the set stays as small as their list.
    if (state->take(name_space, key, value)) state->announced.insert({name_space, key});
    g_variant_unref(value);
}

void start_following(const std::shared_ptr<PortalAppearance::State>& state, GDBusConnection* bus) {
    state->bus = retain(bus);
    // Subscribed before anything is read, so that a change made while the
    // reads are on their way is not lost. Only the portal speaks for the
    // desktop: the same signal from any other client of the bus is not
    // delivered here.
    state->subscription = g_dbus_connection_signal_subscribe(
        bus, kPortalName, kSettingsInterface, "SettingChanged", kPortalPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed, new StateRef(state),
        [](gpointer data) { delete static_cast<StateRef*>(data); });
    for (const auto& name : DesktopAppearance::followed_settings()) {
        // The first call starts the portal when it is not running yet, as
        // for any application that asks it.
        g_dbus_connection_call(
            bus, kPortalName, kPortalPath, kSettingsInterface, "Read",
            g_variant_new("(ss)", std::string(name.name_space).c_str(), std::string(name.key).c_str()),
            G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_read_reply,
            new PendingRead{state, std::string(name.name_space), std::string(name.key)});
    }
}

}  // namespace

PortalAppearance::PortalAppearance() : m_state(std::make_shared<State>()) {
    with_session_bus([state = StateRef(m_state)](GDBusConnection* bus) {
        auto alive = state.lock();
        // Without a session bus there is no portal to ask.
        if (alive && bus) start_following(alive, bus);
    });
}

PortalAppearance::~PortalAppearance() = default;

void follow_desktop_appearance() {
    // Lives as long as the process, like the windows it dresses.
    static PortalAppearance following;
}

}  // namespace tovaru::shell::gtk
