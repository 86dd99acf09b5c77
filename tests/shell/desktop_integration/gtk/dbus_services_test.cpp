// The desktop integration against a private session bus with a fake
// notification server, file manager and dock, all on this process's main
// context.

#include "shell/desktop_integration/gtk/dbus_services.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/gtk/private_session_bus.h"
#include "support/gtk/spin_main_loop.h"

namespace tovaru::shell::gtk {
namespace {

// The predicate never holds, so the main loop runs for the whole time. Used to wait for something
// that should not happen, or for a reply the test cannot observe.
void pump_for(int milliseconds) {
    testing::spin_until([] { return false; }, milliseconds);
}

// The constructor picks the interfaces by position, so their order here has to match the object
// paths there. GDBus turns away a call whose arguments do not fit these types before
// on_method_call sees it.
constexpr const char* kFakeInterfaces = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>)";

// A notification server and a file manager that record their calls, and a
// dock that records launcher updates. Each owns its names on a connection
// of its own, as a separate process would.
class FakeDesktop {
public:
    FakeDesktop() {
        m_bus = testing::connect_to_private_bus();
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kFakeInterfaces, nullptr);
        static const GDBusInterfaceVTable vtable{on_method_call, nullptr, nullptr, {}};
        m_objects.push_back(g_dbus_connection_register_object(
            m_bus, "/org/freedesktop/Notifications", node->interfaces[0], &vtable, this, nullptr, nullptr));
        m_objects.push_back(g_dbus_connection_register_object(
            m_bus, "/org/freedesktop/FileManager1", node->interfaces[1], &vtable, this, nullptr, nullptr));
        // Each registration holds its own reference to its interface description, so the node can
        // be released here.
        g_dbus_node_info_unref(node);
        // Neither sender nor path is filtered, so updates from any connection and object are
        // heard. The path is recorded beside the arguments, and the same index in updates and
        // update_paths belongs to one signal.
        m_updates_subscription = g_dbus_connection_signal_subscribe(
            m_bus, nullptr, "com.canonical.Unity.LauncherEntry", "Update", nullptr, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
               GVariant* parameters, gpointer data) {
                auto* self = static_cast<FakeDesktop*>(data);
                self->updates.push_back(g_variant_print(parameters, TRUE));
                self->update_paths.push_back(path);
            },
            this, nullptr);
        // The names are taken last, so that whoever sees a name on the bus also finds the object
        // behind it.
        own("org.freedesktop.Notifications");
        m_file_manager_name = own("org.freedesktop.FileManager1");
    }

    // Everything tied to the connection is released before it is closed. After drop_file_manager,
    // m_names no longer holds that id, so no name is given up twice.
    ~FakeDesktop() {
        g_dbus_connection_signal_unsubscribe(m_bus, m_updates_subscription);
        for (guint id : m_objects) g_dbus_connection_unregister_object(m_bus, id);
        for (guint id : m_names) g_bus_unown_name(id);
        g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
        g_object_unref(m_bus);
    }

    // Gives up the file manager's name alone; the notification server keeps working. The id is
    // erased so that the destructor does not release it again, and the pump gives the bus time to
    // pass the change on.
    void drop_file_manager() {
        g_bus_unown_name(m_file_manager_name);
        std::erase(m_names, m_file_manager_name);
        pump_for(100);
    }

    // Sends what a notification server sends when the user clicks.
    // What servers of version 1.2 send just before the click.
    void send_token(guint32 id, const char* token) {
        // The null destination makes this a broadcast, which reaches whoever has subscribed to it.
        g_dbus_connection_emit_signal(m_bus, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "ActivationToken",
                                      g_variant_new("(us)", id, token), nullptr);
    }

    void click(guint32 id, const char* action) {
        g_dbus_connection_emit_signal(m_bus, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "ActionInvoked",
                                      g_variant_new("(us)", id, action), nullptr);
    }

    std::vector<std::string> notify_calls;  // the arguments, printed
    // Holds only calls that were answered with success; a call failed through file_manager_fails
    // leaves no entry.
    std::vector<std::string> show_items_calls;
    std::vector<std::string> updates;
    std::vector<std::string> update_paths;
    // Makes ShowItems answer with an error while the name stays owned, unlike drop_file_manager,
    // after which the name has no owner.
    bool file_manager_fails = false;
    // Raised before each reply, so the first notification gets 42, and afterwards this is the id
    // given out last.
    guint32 next_id = 41;

private:
    // Taking a name only starts a request to the bus. Spinning until it is granted keeps a test
    // from calling a service that has no owner yet.
    guint own(const char* name) {
        bool owned = false;
        guint id = g_bus_own_name_on_connection(
            m_bus, name, G_BUS_NAME_OWNER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, gpointer data) { *static_cast<bool*>(data) = true; }, nullptr,
            &owned, nullptr);
        testing::spin_until([&] { return owned; });
        m_names.push_back(id);
        return id;
    }

    // Serves both objects. The XML declares only Notify and ShowItems, so whatever is not Notify
    // is ShowItems. Each branch answers the invocation exactly once, which also gives up this
    // function's hold on it.
    static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                               const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                               gpointer data) {
        auto* self = static_cast<FakeDesktop*>(data);
        // Printing with type annotations puts types such as uint32 and int64 into the text, so the
        // expected strings catch a changed argument type as well as a changed value.
        gchar* printed = g_variant_print(parameters, TRUE);
        if (g_strcmp0(method, "Notify") == 0) {
            self->notify_calls.push_back(printed);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", ++self->next_id));
        } else if (self->file_manager_fails) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                                       "broken");
        } else {
            self->show_items_calls.push_back(printed);
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
        g_free(printed);
    }

    GDBusConnection* m_bus = nullptr;
    std::vector<guint> m_objects;
    std::vector<guint> m_names;
    guint m_file_manager_name = 0;
    guint m_updates_subscription = 0;
};

// Records the URL and never calls Done, so code under test that waited for completion would not
// get it. The using declaration keeps the other open_url overloads of the base visible, which the
// override would hide.
class RecordingOpener : public Opener {
public:
    using Opener::open_url;
    void open_url(const std::string& url, Done) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

// Each test gets a new desktop, so the recorded calls and next_id start afresh. The notifiers,
// badges and viewers are locals of the test bodies and are gone before the desktop is.
class DbusServicesTest : public ::testing::Test {
protected:
    void SetUp() override { m_desktop = std::make_unique<FakeDesktop>(); }

    std::unique_ptr<FakeDesktop> m_desktop;
};

TEST_F(DbusServicesTest, NotifyGoesOutWithOurNameHintAndDefaultAction) {
    DbusNotifier notifier("Tovaru", "io.quendo.tovaru", "io.quendo.tovaru", [](auto) {});
    // From another thread, as the command may run off the main thread.
    std::thread([&] { notifier.post("Tovaru", "You have new notifications (3 unread)"); }).join();
    ASSERT_TRUE(testing::spin_until([&] { return m_desktop->notify_calls.size() == 1; }));
    // The uint32 0 replaces no earlier notification, so this is a new one, and -1 leaves the
    // expiry to the server.
    EXPECT_EQ(m_desktop->notify_calls[0],
              "('Tovaru', uint32 0, 'io.quendo.tovaru', 'Tovaru', 'You have new notifications (3 unread)', "
              "['default', ''], "
              "{'desktop-entry': <'io.quendo.tovaru'>}, -1)");

    notifier.post("Tovaru", "新しいお知らせがあります(未読 12 件)");
    // The byte 0xff never occurs in UTF-8, and a D-Bus string has to be valid UTF-8, so the
    // notifier must send U+FFFD in its place for the message to go out.
    notifier.post("Tovaru", std::string("bad \xff byte"));
    ASSERT_TRUE(testing::spin_until([&] { return m_desktop->notify_calls.size() == 3; }));
    EXPECT_NE(m_desktop->notify_calls[1].find("'新しいお知らせがあります(未読 12 件)'"), std::string::npos);
    EXPECT_NE(m_desktop->notify_calls[2].find("'bad \uFFFD byte'"), std::string::npos)
        << m_desktop->notify_calls[2];
}

TEST_F(DbusServicesTest, OnlyADefaultClickOnOurOwnNotificationCallsBack) {
    int clicks = 0;
    DbusNotifier notifier("Tovaru", "io.quendo.tovaru", "io.quendo.tovaru", [&](auto) { ++clicks; });
    notifier.post("Tovaru", "body");
    ASSERT_TRUE(testing::spin_until([&] { return m_desktop->notify_calls.size() == 1; }));
    // The server raises next_id before it replies, so this is the id of the one notification
    // posted, 42.
    const guint32 ours = m_desktop->next_id;
    pump_for(100);  // the reply with our id reaches the notifier

    m_desktop->click(ours + 100, "default");  // another application's notification
    m_desktop->click(ours, "open");           // an action we never offered
    // Anyone on the bus may send the signal; only the server's is heard.
    GDBusConnection* stranger = testing::connect_to_private_bus();
    // The id and the action are right here; only the sender differs from the server's connection.
    g_dbus_connection_emit_signal(stranger, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "ActionInvoked",
                                  g_variant_new("(us)", ours, "default"), nullptr);
    // Emitting only queues the signal. Flushing sends it before the wait below begins, so that a
    // count of zero means it was ignored and not merely late.
    g_dbus_connection_flush_sync(stranger, nullptr, nullptr);
    pump_for(200);
    EXPECT_EQ(clicks, 0);

    // The genuine click still counts, which shows that the notifier was listening while it ignored
    // the three signals before.
    m_desktop->click(ours, "default");
    EXPECT_TRUE(testing::spin_until([&] { return clicks == 1; }));
    g_object_unref(stranger);
}

TEST_F(DbusServicesTest, AClickCarriesTheTokenTheServerSentForThatNotification) {
    std::vector<ActivationToken> clicks;
    DbusNotifier notifier("Tovaru", "io.quendo.tovaru", "io.quendo.tovaru",
                          [&](ActivationToken token) { clicks.push_back(token); });
    notifier.post("Tovaru", "one");
    notifier.post("Tovaru", "two");
    ASSERT_TRUE(testing::spin_until([&] { return m_desktop->notify_calls.size() == 2; }));
    // Ids rise by one for each Notify, so after two posts the first is 42 and the second 43.
    const guint32 second = m_desktop->next_id, first = second - 1;
    pump_for(100);

    m_desktop->send_token(first + 100, "someone-elses");
    m_desktop->send_token(second, "bad token with spaces");
    // The tokens arrive in a different order from the notifications, and before any click, so they
    // can only be matched by id.
    m_desktop->send_token(first, "wl-token-1");
    m_desktop->click(second, "default");  // its token was refused: none
    m_desktop->click(first, "default");
    m_desktop->click(first, "default");  // a token is used once
    ASSERT_TRUE(testing::spin_until([&] { return clicks.size() == 3; }));
    EXPECT_EQ(clicks, (std::vector<ActivationToken>{"", "wl-token-1", ""}));
}

TEST_F(DbusServicesTest, BadgeSignalCarriesTheCountOrHidesIt) {
    LauncherBadge badge("io.quendo.tovaru.desktop");
    badge.set_count(150);
    // The largest unsigned 32-bit value would turn negative in a signed 32-bit field; the count
    // travels as int64 and keeps its value. The join fixes the order of the two updates.
    std::thread([&] { badge.set_count(4294967295); }).join();
    ASSERT_TRUE(testing::spin_until([&] { return m_desktop->updates.size() == 2; }));
    badge.set_count(std::nullopt);
    ASSERT_TRUE(testing::spin_until([&] { return m_desktop->updates.size() == 3; }));

    EXPECT_EQ(m_desktop->updates[0],
              "('application://io.quendo.tovaru.desktop', {'count': <int64 150>, 'count-visible': <true>})");
    EXPECT_EQ(
        m_desktop->updates[1],
        "('application://io.quendo.tovaru.desktop', {'count': <int64 4294967295>, 'count-visible': <true>})");
    // Hiding the badge still sends a count, 0, along with the false visibility flag.
    EXPECT_EQ(m_desktop->updates[2],
              "('application://io.quendo.tovaru.desktop', {'count': <int64 0>, 'count-visible': <false>})");
    // An element of a D-Bus object path may hold only letters, digits and underscores, so the dots
    // of the desktop id become underscores.
    EXPECT_EQ(m_desktop->update_paths[0], "/com/canonical/unity/launcherentry/io_quendo_tovaru_desktop");
}

// The same signal and object as the badge, with only the progress in it, so
// that a dock keeps the badge's count as it is.
TEST_F(DbusServicesTest, ProgressSignalCarriesOnlyTheProgress) {
    LauncherProgress progress("io.quendo.tovaru.desktop");
    // With {1, 0.25} the bar is shown at a quarter. With {0, 1.0} it is hidden, though the
    // fraction is still sent.
    progress.show_downloads({1, 0.25});
    progress.show_downloads({0, 1.0});
    ASSERT_TRUE(testing::spin_until([&] { return m_desktop->updates.size() == 2; }));
    EXPECT_EQ(m_desktop->updates[0],
              "('application://io.quendo.tovaru.desktop', {'progress': <0.25>, 'progress-visible': <true>})");
    EXPECT_EQ(m_desktop->updates[1],
              "('application://io.quendo.tovaru.desktop', {'progress': <1.0>, 'progress-visible': <false>})");
    EXPECT_EQ(m_desktop->update_paths[1], "/com/canonical/unity/launcherentry/io_quendo_tovaru_desktop");
}

TEST_F(DbusServicesTest, ShowItemsSelectsTheFile) {
    RecordingOpener fallback;
    DbusFileViewer viewer(fallback);
    viewer.show_file("/home/user/Downloads/report (2).pdf");
    ASSERT_TRUE(testing::spin_until([&] { return m_desktop->show_items_calls.size() == 1; }));
    // The path becomes a file URI: the space is escaped as %20 while the parentheses stay as they
    // are.
    EXPECT_EQ(m_desktop->show_items_calls[0], "(['file:///home/user/Downloads/report%20(2).pdf'], '')");
    // Leaves time for the reply, so that a wrongly triggered fallback would have shown up before
    // the check.
    pump_for(100);
    EXPECT_TRUE(fallback.opened.empty());
}

TEST_F(DbusServicesTest, ShowItemsSelectsEveryFileInOneCall) {
    RecordingOpener fallback;
    DbusFileViewer viewer(fallback);
    viewer.show_files({"/home/user/Downloads/a.txt", "/home/user/Downloads/b.txt"});
    // An empty list must send nothing. A call made for it would appear as a second entry during
    // the pump below.
    viewer.show_files({});
    ASSERT_TRUE(testing::spin_until([&] { return m_desktop->show_items_calls.size() == 1; }));
    EXPECT_EQ(m_desktop->show_items_calls[0],
              "(['file:///home/user/Downloads/a.txt', 'file:///home/user/Downloads/b.txt'], '')");
    pump_for(100);
    EXPECT_EQ(m_desktop->show_items_calls.size(), 1u);
}

TEST_F(DbusServicesTest, WithoutAWorkingFileManagerTheFolderOpens) {
    RecordingOpener fallback;
    DbusFileViewer viewer(fallback);

    // First kind of failure: the file manager is there but answers with an error. The fallback
    // gets the folder that holds the file, not the file itself.
    m_desktop->file_manager_fails = true;
    viewer.show_file("/home/user/Downloads/a.txt");
    ASSERT_TRUE(testing::spin_until([&] { return fallback.opened.size() == 1; }));
    EXPECT_EQ(fallback.opened[0], "file:///home/user/Downloads");

    // Second kind: the name has no owner any more, so the fake's error reply plays no part.
    m_desktop->drop_file_manager();
    viewer.show_file("/home/user/ダウンロード/b.txt");
    ASSERT_TRUE(testing::spin_until([&] { return fallback.opened.size() == 2; }));
    // Each of the six characters of the folder name takes three bytes in UTF-8, and each byte is
    // escaped by itself, which makes eighteen escapes.
    EXPECT_EQ(fallback.opened[1], "file:///home/user/%E3%83%80%E3%82%A6%E3%83%B3%E3%83%AD%E3%83%BC%E3%83%89");
}

}  // namespace
}  // namespace tovaru::shell::gtk
