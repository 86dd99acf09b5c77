// A stand-in for the desktop on a private session bus: it answers
// org.freedesktop.Notifications and org.freedesktop.FileManager1 like a real
// desktop would, is the panel's org.kde.StatusNotifierWatcher, and records
// each notification, each file shown, each launcher badge signal, each tray
// item registered and each tray item signal as one JSON line, so end-to-end
// tests can check what the app asked of the desktop.
//
// Usage: desktop_bus_recorder <events.jsonl>
// A test can click a notification: call test.e2e.Control.InvokeAction(id, key)
// on /org/freedesktop/Notifications; InvokeActionWithToken(id, key, token)
// first sends ActivationToken(id, token), as servers of version 1.2 do.

#include <gio/gio.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// on_bus_acquired picks the interfaces by position, 0 to 3 in the order written here, so a new
// interface belongs at the end or the indexes must change with it. GDBus checks the arguments of
// incoming calls against these signatures before it runs on_method_call, which is why that
// function unpacks them without testing their types.
constexpr const char* kIntrospection = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg direction="in" type="s" name="app_name"/>
      <arg direction="in" type="u" name="replaces_id"/>
      <arg direction="in" type="s" name="app_icon"/>
      <arg direction="in" type="s" name="summary"/>
      <arg direction="in" type="s" name="body"/>
      <arg direction="in" type="as" name="actions"/>
      <arg direction="in" type="a{sv}" name="hints"/>
      <arg direction="in" type="i" name="expire_timeout"/>
      <arg direction="out" type="u" name="id"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u" name="id"/></method>
    <method name="GetCapabilities"><arg direction="out" type="as" name="caps"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s" name="name"/><arg direction="out" type="s" name="vendor"/>
      <arg direction="out" type="s" name="version"/><arg direction="out" type="s" name="spec_version"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="ActivationToken"><arg type="u"/><arg type="s"/></signal>
  </interface>
  <interface name="test.e2e.Control">
    <method name="InvokeAction"><arg direction="in" type="u" name="id"/><arg direction="in" type="s" name="key"/></method>
    <method name="InvokeActionWithToken"><arg direction="in" type="u" name="id"/><arg direction="in" type="s" name="key"/><arg direction="in" type="s" name="token"/></method>
  </interface>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems"><arg direction="in" type="as" name="uris"/><arg direction="in" type="s" name="startup_id"/></method>
    <method name="ShowFolders"><arg direction="in" type="as" name="uris"/><arg direction="in" type="s" name="startup_id"/></method>
    <method name="ShowItemProperties"><arg direction="in" type="as" name="uris"/><arg direction="in" type="s" name="startup_id"/></method>
  </interface>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg direction="in" type="s" name="service"/></method>
  </interface>
</node>)";

// One instance lives on main's stack and reaches each callback as user_data. It stays valid
// because main does not return while the loop runs.
struct Recorder {
    FILE* out = nullptr;
    GDBusNodeInfo* node = nullptr;
    // Raised before use, so the first notification gets id 1. Zero is not a valid notification id.
    guint32 last_id = 0;
};

// GVariant → JSON for the few shapes the desktop interfaces use.
nlohmann::json to_json(GVariant* value) {
    // Unwraps the box, so the JSON shows just the value inside. This must come before the
    // container test below, since GLib counts a variant as a container and would turn it into an
    // array of one element.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(value);
        nlohmann::json result = to_json(inner);
        g_variant_unref(inner);
        return result;
    }
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ||
        g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH))
        return g_variant_get_string(value, nullptr);
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) return bool(g_variant_get_boolean(value));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT64)) return g_variant_get_int64(value);
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT64)) return g_variant_get_uint64(value);
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) return g_variant_get_int32(value);
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) return g_variant_get_uint32(value);
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BYTE)) return g_variant_get_byte(value);
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE)) return g_variant_get_double(value);
    // Also has to come before the container test, or the dictionary would become an array of [key,
    // value] pairs. That is still what happens to dictionaries of other types.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE("a{sv}"))) {
        nlohmann::json object = nlohmann::json::object();
        GVariantIter iter;
        const char* key = nullptr;
        GVariant* item = nullptr;
        g_variant_iter_init(&iter, value);
        // The key is borrowed from the dictionary, but each item is a new reference that
        // g_variant_iter_next does not release, so the loop must unref it.
        while (g_variant_iter_next(&iter, "{&sv}", &key, &item)) {
            object[key] = to_json(item);
            g_variant_unref(item);
        }
        return object;
    }
    // Arrays and tuples both become JSON arrays, and an empty one becomes []. Method parameters
    // arrive as a tuple, so callers read the first argument as args[0].
    if (g_variant_is_container(value)) {
        nlohmann::json array = nlohmann::json::array();
        const gsize n = g_variant_n_children(value);
        for (gsize i = 0; i < n; ++i) {
            GVariant* child = g_variant_get_child_value(value, i);
            array.push_back(to_json(child));
            g_variant_unref(child);
        }
        return array;
    }
    // Types without a branch above, such as 16-bit integers, are kept as GVariant text with the
    // type included: a 16-bit 5 becomes the string "int16 5". The text is copied into the result
    // before it is freed.
    char* text = g_variant_print(value, TRUE);
    nlohmann::json result = std::string(text);
    g_free(text);
    return result;
}

// Takes the event by value because it adds the time to it.
void record(Recorder& recorder, nlohmann::json event) {
    // GLib gives microseconds since the epoch; dividing by 1000 stores milliseconds.
    event["t"] = g_get_real_time() / 1000;
    // dump() without an indent writes no line breaks and escapes those inside strings, so a
    // notification body of several lines still takes one line in the file.
    const std::string line = event.dump() + "\n";
    std::fwrite(line.data(), 1, line.size(), recorder.out);
    // Lets a test that follows the file see the event at once, and keeps it if the process is
    // killed.
    std::fflush(recorder.out);
}

// Serves all four interfaces, so it selects by interface and method name. Each branch must answer
// the invocation exactly once, because the answering call takes ownership of it and a caller
// without an answer waits until it times out. Branches that record do so before they answer: once
// the caller has its reply, the line is already in the file.
void on_method_call(GDBusConnection* connection, const char* sender, const char*,
                    const char* interface, const char* method, GVariant* parameters,
                    GDBusMethodInvocation* invocation, gpointer user_data) {
    auto& recorder = *static_cast<Recorder*>(user_data);
    const std::string iface = interface;
    const std::string name = method;
    if (iface == "org.freedesktop.Notifications" && name == "Notify") {
        nlohmann::json args = to_json(parameters);
        const guint32 id = ++recorder.last_id;
        record(recorder, {{"kind", "notify"}, {"id", id}, {"sender", sender},
                          {"app_name", args[0]}, {"replaces_id", args[1]}, {"icon", args[2]},
                          {"summary", args[3]}, {"body", args[4]}, {"actions", args[5]},
                          {"hints", args[6]}, {"timeout", args[7]}});
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    } else if (iface == "org.freedesktop.Notifications" && name == "GetCapabilities") {
        // The null entry ends the list for the "^as" format. Announcing "actions" tells apps that
        // buttons and clicks on a notification are supported.
        const char* caps[] = {"body", "actions", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (iface == "org.freedesktop.Notifications" && name == "GetServerInformation") {
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(ssss)", "e2e-recorder", "tovaru", "1.0", "1.2"));
    } else if (iface == "org.freedesktop.Notifications" && name == "CloseNotification") {
        record(recorder, {{"kind", "close-notification"}, {"id", to_json(parameters)[0]}});
        // A null value sends an empty reply, which fits the methods declared without out
        // arguments.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (iface == "test.e2e.Control" && name == "InvokeAction") {
        guint32 id = 0;
        const char* key = nullptr;
        // "&s" borrows the key from the parameters, so it must be used before the reply gives up
        // the invocation.
        g_variant_get(parameters, "(u&s)", &id, &key);
        // A null destination broadcasts the signal. The id is not compared with those handed out,
        // so a test should pass the id from the "notify" line.
        g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "ActionInvoked",
                                      g_variant_new("(us)", id, key), nullptr);
        record(recorder, {{"kind", "action-invoked"}, {"id", id}, {"key", key}});
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (iface == "test.e2e.Control" && name == "InvokeActionWithToken") {
        guint32 id = 0;
        const char *key = nullptr, *token = nullptr;
        g_variant_get(parameters, "(u&s&s)", &id, &key, &token);
        // Signals from one connection arrive in the order sent, so the app already holds the token
        // when ActionInvoked tells it to act.
        g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "ActivationToken",
                                      g_variant_new("(us)", id, token), nullptr);
        g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "ActionInvoked",
                                      g_variant_new("(us)", id, key), nullptr);
        record(recorder, {{"kind", "action-invoked"}, {"id", id}, {"key", key}, {"token", token}});
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (iface == "org.freedesktop.FileManager1") {
        // The three methods of this interface take the same arguments, so one branch serves them
        // and the method name becomes the event's kind.
        nlohmann::json args = to_json(parameters);
        record(recorder, {{"kind", name}, {"uris", args[0]}, {"startup_id", args[1]}});
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (iface == "org.kde.StatusNotifierWatcher" && name == "RegisterStatusNotifierItem") {
        // The sender is the caller's unique bus name. It identifies the app whatever form the
        // service argument takes, and links this line to the later "tray" lines.
        record(recorder, {{"kind", "tray-register"}, {"service", to_json(parameters)[0]}, {"sender", sender}});
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
        // GDBus itself refuses methods that the XML does not declare, so this answers a method
        // that was added there without a branch here.
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "no such method");
    }
}

// Signals are not checked against the XML, so the arguments may differ from the expected URI and
// property dictionary. Indexing this JSON array past its end adds nulls, so a missing argument is
// recorded as null.
void on_launcher_signal(GDBusConnection*, const char* sender, const char* path, const char*,
                        const char* member, GVariant* parameters, gpointer user_data) {
    auto& recorder = *static_cast<Recorder*>(user_data);
    nlohmann::json args = to_json(parameters);
    record(recorder, {{"kind", "launcher"}, {"member", member}, {"sender", sender}, {"path", path},
                      {"app_uri", args[0]}, {"properties", args[1]}});
}

// Keeps the signal's name and sender but drops its arguments.
void on_tray_signal(GDBusConnection*, const char* sender, const char*, const char*, const char* member,
                    GVariant*, gpointer user_data) {
    record(*static_cast<Recorder*>(user_data), {{"kind", "tray"}, {"member", member}, {"sender", sender}});
}

// The null entries are the property getter and setter; the XML declares no properties, so they are
// not needed.
const GDBusInterfaceVTable kVTable = {on_method_call, nullptr, nullptr, {}};

// Passed with the first of the three names only. All of them use the same session connection, and
// registering an interface a second time on the same path would fail.
void on_bus_acquired(GDBusConnection* connection, const char*, gpointer user_data) {
    auto& recorder = *static_cast<Recorder*>(user_data);
    const char* notifications_path = "/org/freedesktop/Notifications";
    g_dbus_connection_register_object(connection, notifications_path,
                                      recorder.node->interfaces[0], &kVTable, &recorder, nullptr, nullptr);
    // One path can carry several interfaces, so a test reaches the control methods at the same
    // path as the notifications.
    g_dbus_connection_register_object(connection, notifications_path,
                                      recorder.node->interfaces[1], &kVTable, &recorder, nullptr, nullptr);
    g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1",
                                      recorder.node->interfaces[2], &kVTable, &recorder, nullptr, nullptr);
    // The nulls leave sender, member, path and first argument open, so a signal of this interface
    // from anyone on the bus is recorded.
    g_dbus_connection_signal_subscribe(connection, nullptr, "com.canonical.Unity.LauncherEntry",
                                       nullptr, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                       on_launcher_signal, &recorder, nullptr);
    g_dbus_connection_register_object(connection, "/StatusNotifierWatcher", recorder.node->interfaces[3],
                                      &kVTable, &recorder, nullptr, nullptr);
    g_dbus_connection_signal_subscribe(connection, nullptr, "org.kde.StatusNotifierItem", nullptr, nullptr,
                                       nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_tray_signal, &recorder, nullptr);
}

int owned = 0;

// Runs once for each name, so a test should wait for three "ready" lines before it starts the app,
// or early calls may find no owner.
void on_name_acquired(GDBusConnection*, const char* name, gpointer user_data) {
    auto& recorder = *static_cast<Recorder*>(user_data);
    record(recorder, {{"kind", "ready"}, {"name", name}});
    ++owned;
}

// Also called when the bus cannot be reached or another process already owns the name. Ending the
// whole process makes this show at once, instead of leaving a test to wait for events that go
// elsewhere.
void on_name_lost(GDBusConnection*, const char* name, gpointer) {
    std::fprintf(stderr, "desktop_bus_recorder: could not own %s\n", name);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <events.jsonl>\n", argv[0]);
        return 2;
    }
    Recorder recorder;
    // Appends, so lines from an earlier run stay in the file and a test that wants just its own
    // events needs a new path.
    recorder.out = std::fopen(argv[1], "a");
    if (!recorder.out) {
        std::perror(argv[1]);
        return 1;
    }
    recorder.node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // The callbacks run from the main loop started below, not during these calls, so the
    // recorder's file and node must be set by then, as they are above.
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
                   on_bus_acquired, on_name_acquired, on_name_lost, &recorder, nullptr);
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE,
                   nullptr, on_name_acquired, on_name_lost, &recorder, nullptr);
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
                   nullptr, on_name_acquired, on_name_lost, &recorder, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // Nothing quits this loop. The process runs until it is killed, loses a name or the bus closes
    // the connection, so no cleanup can be placed after this line.
    g_main_loop_run(loop);
    return 0;
}
