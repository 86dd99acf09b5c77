#include <map>
#include <set>

#include "shell/desktop_integration/gtk/dbus_services.h"
#include "shell/glib/gobject_ptr.h"
#include "shell/glib/main_thread.h"
#include "shell/desktop_integration/gtk/session_bus.h"

namespace tovaru::shell::gtk {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr int kNotifyTimeoutMs = 10000;
// The key of a notification's own button (the click on the notification
// itself is "default").
constexpr const char* kButtonKey = "button";
// Ids of notifications still on screen; servers that never report a close
// must not make the set grow without bound.
constexpr std::size_t kMaxRememberedIds = 256;

}  // namespace

// Lives on the main context only.
struct DbusNotifier::State {
    std::string app_name;
    std::string desktop_entry;
    std::string app_icon;
    std::function<void(ActivationToken)> on_default_action;
    std::set<guint32> our_ids;
    // Servers send ActivationToken just before ActionInvoked for the same
    // click; the token waits here for its click.
    std::map<guint32, ActivationToken> click_tokens;
    // What the button of a notification of ours does, by its id.
    std::map<guint32, std::function<void()>> buttons;
    GObjectPtr<GDBusConnection> subscribed_bus;
    guint action_subscription = 0;
    guint closed_subscription = 0;
    guint token_subscription = 0;

    void forget(guint32 id) {
        our_ids.erase(id);
        click_tokens.erase(id);
        buttons.erase(id);
    }

    void unsubscribe();
};

namespace {

using WeakState = std::weak_ptr<DbusNotifier::State>;

void on_action_invoked(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, gpointer data) {
    auto state = static_cast<WeakState*>(data)->lock();
    if (!state || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
    guint32 id = 0;
    const gchar* action = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &action);
    // The server announces every application's clicks to everyone who
    // listens; only a click on a notification we posted is ours to act on.
    if (!state->our_ids.contains(id)) return;
    if (g_strcmp0(action, kButtonKey) == 0) {
        if (auto found = state->buttons.find(id); found != state->buttons.end() && found->second) {
            auto run = found->second;
            run();
        }
        return;
    }
    if (g_strcmp0(action, "default") != 0) return;
    ActivationToken token;
    if (auto found = state->click_tokens.find(id); found != state->click_tokens.end()) {
        token = std::move(found->second);
        state->click_tokens.erase(found);
    }
    if (state->on_default_action) state->on_default_action(std::move(token));
}

void on_activation_token(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer data) {
    auto state = static_cast<WeakState*>(data)->lock();
    if (!state || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
    guint32 id = 0;
    const gchar* text = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &text);
    // Tokens for other applications' notifications are theirs; and only a
    // value that looks like a token is kept for the display server.
    if (!state->our_ids.contains(id)) return;
    if (auto token = accepted_activation_token(text)) state->click_tokens[id] = std::move(*token);
}

void on_notification_closed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                            GVariant* parameters, gpointer data) {
    auto state = static_cast<WeakState*>(data)->lock();
    if (!state || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) return;
    guint32 id = 0, reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    state->forget(id);
}

// A notification on its way to the server, and what its button does.
struct PendingNotice {
    WeakState state;
    std::function<void()> button;
};

void on_notify_reply(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingNotice> pending(static_cast<PendingNotice*>(data));
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
    if (!reply) return;  // no server, or it refused: nothing to remember
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    auto state = pending->state.lock();
    if (!state) return;
    state->our_ids.insert(id);
    if (pending->button) state->buttons[id] = std::move(pending->button);
    while (state->our_ids.size() > kMaxRememberedIds) state->forget(*state->our_ids.begin());
}

guint subscribe_one(GDBusConnection* bus, const char* member, GDBusSignalCallback callback,
                    const std::shared_ptr<DbusNotifier::State>& state) {
    // Matching on the server's well-known name makes the bus deliver only
    // signals sent by the process that owns it, so another client cannot
    // fake a click.
    return g_dbus_connection_signal_subscribe(bus, kService, kInterface, member, kPath, nullptr,
                                              G_DBUS_SIGNAL_FLAGS_NONE, callback, new WeakState(state),
                                              [](gpointer data) { delete static_cast<WeakState*>(data); });
}

// Follows the server's signals on `bus`, once per connection.
void listen(const std::shared_ptr<DbusNotifier::State>& state, GDBusConnection* bus) {
    if (state->subscribed_bus.get() == bus) return;
    state->unsubscribe();
    state->subscribed_bus = retain(bus);
    state->action_subscription = subscribe_one(bus, "ActionInvoked", on_action_invoked, state);
    state->closed_subscription = subscribe_one(bus, "NotificationClosed", on_notification_closed, state);
    state->token_subscription = subscribe_one(bus, "ActivationToken", on_activation_token, state);
}

// D-Bus strings must be UTF-8; a text that is not is shown with
// replacement characters rather than dropped.
std::string valid_utf8(const std::string& text) {
    gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

}  // namespace

void DbusNotifier::State::unsubscribe() {
    if (!subscribed_bus.get()) return;
    g_dbus_connection_signal_unsubscribe(subscribed_bus.get(), action_subscription);
    g_dbus_connection_signal_unsubscribe(subscribed_bus.get(), closed_subscription);
    g_dbus_connection_signal_unsubscribe(subscribed_bus.get(), token_subscription);
    subscribed_bus.reset();
    our_ids.clear();
    click_tokens.clear();
}

DbusNotifier::DbusNotifier(std::string app_name, std::string desktop_entry, std::string app_icon,
                           std::function<void(ActivationToken)> on_default_action)
    : m_state(std::make_shared<State>()) {
    m_state->app_name = valid_utf8(app_name);
    m_state->desktop_entry = valid_utf8(desktop_entry);
    m_state->app_icon = valid_utf8(app_icon);
    m_state->on_default_action = std::move(on_default_action);
    // Listen for clicks from the start, before the first notification.
    with_session_bus([state = m_state](GDBusConnection* bus) {
        if (bus) listen(state, bus);
    });
}

DbusNotifier::~DbusNotifier() {
    run_on_main_thread([state = m_state] { state->unsubscribe(); });
}

void DbusNotifier::post(const std::string& title, const std::string& body) { post(title, body, {}); }

void DbusNotifier::post(const std::string& title, const std::string& body, NotificationAction action) {
    with_session_bus(
        [state = m_state, title = valid_utf8(title), body = valid_utf8(body), label = valid_utf8(action.label),
         button = std::move(action.run)](GDBusConnection* bus) {
            if (!bus) return;
            listen(state, bus);
            const bool has_button = button && !label.empty();
            const gchar* actions[] = {"default", "", has_button ? kButtonKey : nullptr, label.c_str(), nullptr};
            GVariantBuilder hints;
            g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
            g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                                  g_variant_new_string(state->desktop_entry.c_str()));
            GVariant* parameters =
                g_variant_new("(susss^asa{sv}i)", state->app_name.c_str(), 0u, state->app_icon.c_str(),
                              title.c_str(), body.c_str(), actions, &hints, -1);
            g_dbus_connection_call(bus, kService, kPath, kInterface, "Notify", parameters,
                                   G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kNotifyTimeoutMs, nullptr,
                                   on_notify_reply, new PendingNotice{state, has_button ? button : nullptr});
        });
}

}  // namespace tovaru::shell::gtk
