// The tray icon against a recording StatusNotifierWatcher on a private
// session bus: a panel's view of the item, over real D-Bus.

#include "shell/tray/gtk/status_notifier_item.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/gtk/private_session_bus.h"
#include "support/gtk/spin_main_loop.h"

namespace tovaru::shell::gtk {
namespace {

// The condition never holds, so the loop runs for the whole time given. Tests use it to show that
// something does not happen, or to let bus traffic settle.
void pump_for(int milliseconds) {
    testing::spin_until([] { return false; }, milliseconds);
}

// Borrows the value: only the text that g_variant_print allocates is freed here. With types on,
// the text carries annotations where the bare value would be ambiguous, so an object path reads as
// objectpath '/MenuBar' and an empty pixmap list as @a(iiay) [].
std::string print(GVariant* value, gboolean with_types = FALSE) {
    gchar* text = g_variant_print(value, with_types);
    std::string printed(text);
    g_free(text);
    return printed;
}

// GDBus checks incoming calls against this description, so a call to a different method, or one
// with other argument types, gets an error without reaching on_register.
constexpr const char* kWatcherXml = R"xml(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  </interface>
</node>)xml";

// A panel's tray: it owns the watcher's name while `present`, records each
// item that registers and each signal items send, and asks items what a
// panel asks. It has a connection of its own, as a panel process would.
class RecordingWatcher {
public:
    // Sets up the object and the signal subscription but does not claim the watcher's name. Until
    // appear() runs, a tray finds no watcher on the bus.
    RecordingWatcher() : m_bus(testing::connect_to_private_bus()) {
        m_node = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
        static const GDBusInterfaceVTable vtable{on_register, nullptr, nullptr, {}};
        // The object and the subscription below hold a bare pointer to this watcher with no free
        // function, so both must be removed before it is destroyed.
        m_object = g_dbus_connection_register_object(m_bus, "/StatusNotifierWatcher", m_node->interfaces[0],
                                                     &vtable, this, nullptr, nullptr);
        // The null sender and null member match every item and every signal of the interface.
        // Subscribing before the name is claimed means that no signal of a registered item is
        // missed. The callback runs only while the main loop spins.
        m_signals = g_dbus_connection_signal_subscribe(
            m_bus, nullptr, "org.kde.StatusNotifierItem", nullptr, "/StatusNotifierItem", nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* member, GVariant*,
               gpointer data) { static_cast<RecordingWatcher*>(data)->signals.push_back(member); },
            this, nullptr);
    }

    // The name goes first, while the connection can still carry the release. The subscription and
    // the object follow, so that no callback can reach a watcher that is gone, and the connection
    // is closed last.
    ~RecordingWatcher() {
        vanish();
        g_dbus_connection_signal_unsubscribe(m_bus, m_signals);
        g_dbus_connection_unregister_object(m_bus, m_object);
        g_dbus_node_info_unref(m_node);
        g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
        g_object_unref(m_bus);
    }

    void appear() {
        bool owned = false;
        // The bus grants the name asynchronously. The callback sets the local flag through its
        // user data, and the method returns after the grant, so callers can rely on the watcher
        // being visible.
        m_name = g_bus_own_name_on_connection(
            m_bus, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, gpointer data) { *static_cast<bool*>(data) = true; }, nullptr,
            &owned, nullptr);
        ASSERT_TRUE(testing::spin_until([&] { return owned; }));
    }

    void vanish() {
        // Zero means that no name is held. This lets the destructor call vanish() again after a
        // test has already done so.
        if (!m_name) return;
        g_bus_unown_name(m_name);
        m_name = 0;
        // Gives the bus time to take the name back and the tray time to hear of it before a test
        // goes on.
        pump_for(100);
    }

    // Calls the registered item (or its menu) and waits for the answer,
    // spinning the main loop the item lives on. nullptr on a D-Bus error.
    GVariant* call(const char* path, const char* interface, const char* method, GVariant* parameters) {
        if (registered.empty()) return nullptr;
        struct Reply {
            // A separate flag is needed because a null value cannot tell a call that failed from
            // one still waiting for its answer.
            bool done = false;
            GVariant* value = nullptr;
        } reply;
        // The item is served by the main loop of this same thread. A synchronous call would block
        // that loop, and the item could not answer before the 5000 ms timeout, so the call is
        // asynchronous and the loop spins until the reply is in.
        g_dbus_connection_call(
            m_bus, registered.back().c_str(), path, interface, method, parameters, nullptr,
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* reply = static_cast<Reply*>(data);
                // The finish call gives null on any D-Bus error, the timeout included. A non-null
                // reply belongs to the caller of call(), who must unref it.
                reply->value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
                reply->done = true;
            },
            &reply);
        EXPECT_TRUE(testing::spin_until([&] { return reply.done; }));
        return reply.value;
    }

    // An item property as printed text, "" when the call fails.
    std::string property(const char* name) {
        GVariant* reply = call("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", "org.kde.StatusNotifierItem", name));
        // An empty result means only that the call failed. A property holding an empty string
        // prints with its quotes, as '' does for IconName, so the two stay distinct.
        if (!reply) return "";
        GVariant* value = nullptr;
        // Get answers with a tuple around a variant. Unpacking gives a new reference to the inner
        // value, so both the value and the reply are released below.
        g_variant_get(reply, "(v)", &value);
        std::string printed = print(value, TRUE);
        g_variant_unref(value);
        g_variant_unref(reply);
        return printed;
    }

    // A method without results still answers with an empty tuple, which is not null, so it counts
    // as a success.
    bool call_ok(const char* path, const char* interface, const char* method, GVariant* parameters) {
        GVariant* reply = call(path, interface, method, parameters);
        if (reply) g_variant_unref(reply);
        return reply != nullptr;
    }

    std::vector<std::string> registered;  // the names items registered
    std::vector<std::string> senders;     // who registered them
    // Member names in order of arrival. The list is not cleared between steps, so tests wait for
    // running totals rather than for the signals of one step.
    std::vector<std::string> signals;

private:
    static void on_register(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
                            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<RecordingWatcher*>(data);
        const gchar* service = nullptr;
        // The & in the format borrows the string from the parameters, and push_back copies it
        // while they are still alive.
        g_variant_get(parameters, "(&s)", &service);
        self->registered.push_back(service);
        self->senders.push_back(sender);
        // The null stands for an empty result. Without an answer the registering item would be
        // left waiting.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    GDBusConnection* m_bus;
    GDBusNodeInfo* m_node = nullptr;
    guint m_object = 0;
    guint m_signals = 0;
    guint m_name = 0;
};

// A small opaque blue square stands for the product mark.
WindowIcon blue_mark() {
    WindowIcon mark{4, 4, {}};
    // Each of the 4 x 4 = 16 pixels adds four bytes, red, green, blue and alpha, which makes 64
    // bytes in all.
    for (int i = 0; i < 16; ++i) mark.rgba.insert(mark.rgba.end(), {0, 0, 255, 255});
    return mark;
}

// Each test keeps its tray in a local variable, so the tray ends before the fixture whose counters
// its callbacks write to through the captured pointer.
class StatusNotifierTrayTest : public ::testing::Test {
protected:
    void SetUp() override { m_watcher = std::make_unique<RecordingWatcher>(); }

    std::unique_ptr<StatusNotifierTray> make_tray(Language language = Language::english) {
        TrayOptions options;
        options.id = "io.quendo.tovaru";
        options.title = "Tovaru";
        options.mark = blue_mark();
        options.language = language;
        options.on_activate = [this](const std::string& token) {
            ++activations;
            tokens.push_back(token);
        };
        options.on_quit = [this] { ++quits; };
        return std::make_unique<StatusNotifierTray>(std::move(options));
    }

    // A tray with a watcher present, registered.
    std::unique_ptr<StatusNotifierTray> registered_tray(Language language = Language::english) {
        // The watcher takes its name before the tray is made, so one registration is enough. The
        // wait is for a total of exactly one, so this helper suits only a test's first tray.
        m_watcher->appear();
        auto tray = make_tray(language);
        EXPECT_TRUE(testing::spin_until([&] { return m_watcher->registered.size() == 1; }));
        return tray;
    }

    std::unique_ptr<RecordingWatcher> m_watcher;
    int activations = 0;
    std::vector<std::string> tokens;  // the activation token of each activation
    int quits = 0;
};

TEST_F(StatusNotifierTrayTest, RegistersOnlyWithAWatcherAndAgainWhenANewOneAppears) {
    auto tray = make_tray();
    pump_for(300);
    EXPECT_TRUE(m_watcher->registered.empty()) << "no tray on this desktop: nothing to register with";

    m_watcher->appear();
    ASSERT_TRUE(testing::spin_until([&] { return m_watcher->registered.size() == 1; }));
    // Only the prefix is fixed. The rest varies, as the last test shows by comparing the names of
    // two trays.
    EXPECT_TRUE(m_watcher->registered[0].starts_with("org.kde.StatusNotifierItem-"))
        << m_watcher->registered[0];
    EXPECT_EQ(m_watcher->property("Id"), "'io.quendo.tovaru'");

    // The panel restarts: its new watcher knows nothing of the item.
    m_watcher->vanish();
    m_watcher->appear();
    ASSERT_TRUE(testing::spin_until([&] { return m_watcher->registered.size() == 2; }));
    // One tray keeps its name across watchers: it is the same item registering again, not a second
    // one.
    EXPECT_EQ(m_watcher->registered[1], m_watcher->registered[0]);
}

TEST_F(StatusNotifierTrayTest, DescribesItselfAsAnApplicationStatusWithAMenu) {
    auto tray = registered_tray();
    // The values are in GVariant text form, with strings in single quotes. In ToolTip the third
    // field is the title and the fourth is the text line that the count and download tests watch.
    const std::pair<const char*, const char*> expected[] = {
        {"Category", "'ApplicationStatus'"},
        {"Id", "'io.quendo.tovaru'"},
        {"Title", "'Tovaru'"},
        {"Status", "'Active'"},
        {"IconName", "''"},
        {"ItemIsMenu", "false"},
        {"Menu", "objectpath '/MenuBar'"},
        {"ToolTip", "('', @a(iiay) [], 'Tovaru', '')"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(m_watcher->property(name), value) << name;
}

TEST_F(StatusNotifierTrayTest, TheCountIsDrawnOnTheIconAndWrittenInTheTooltip) {
    auto tray = registered_tray();
    const std::string plain = m_watcher->property("IconPixmap");
    // A pixmap is printed as width, height and bytes, so this looks for the start of a 22 by 22
    // image.
    ASSERT_NE(plain.find("(22, 22, "), std::string::npos);

    // From another thread, as the command may run off the main thread.
    std::thread([&] { tray->set_count(4294967295); }).join();
    // One change of the count sends two signals, one for the icon and one for the tooltip. The
    // count used is the largest unsigned 32-bit number, which must appear in full and not wrap
    // round.
    ASSERT_TRUE(testing::spin_until([&] { return m_watcher->signals.size() == 2; }));
    EXPECT_EQ(m_watcher->signals, (std::vector<std::string>{"NewIcon", "NewToolTip"}));
    EXPECT_EQ(m_watcher->property("ToolTip"), "('', @a(iiay) [], 'Tovaru', '4294967295 unread')");
    const std::string counted = m_watcher->property("IconPixmap");
    EXPECT_NE(counted, plain);

    // No count: back to the plain mark, and an empty tooltip line.
    tray->set_count(std::nullopt);
    // Two more signals on top of the first two make four. The icon must then print exactly as it
    // did before any count was set.
    ASSERT_TRUE(testing::spin_until([&] { return m_watcher->signals.size() == 4; }));
    EXPECT_EQ(m_watcher->property("IconPixmap"), plain);
    EXPECT_EQ(m_watcher->property("ToolTip"), "('', @a(iiay) [], 'Tovaru', '')");
}

TEST_F(StatusNotifierTrayTest, TheTooltipCountsTheDownloadsThatRun) {
    auto tray = registered_tray();
    auto downloads = tray->download_view();
    downloads->show_downloads({2, 0.5});
    // Downloads appear only in the tooltip, so this sends one signal and no NewIcon.
    ASSERT_TRUE(testing::spin_until([&] { return m_watcher->signals.size() == 1; }));
    EXPECT_EQ(m_watcher->signals, (std::vector<std::string>{"NewToolTip"}));
    EXPECT_EQ(m_watcher->property("ToolTip"), "('', @a(iiay) [], 'Tovaru', '2 downloads running')");
    tray->set_count(3);
    // The count adds its two signals to the one already recorded, 1 + 2 = 3.
    ASSERT_TRUE(testing::spin_until([&] { return m_watcher->signals.size() == 3; }));
    // Printing a variant escapes the line break, so the expected text holds a backslash and an n,
    // not a real newline.
    EXPECT_EQ(m_watcher->property("ToolTip"),
              "('', @a(iiay) [], 'Tovaru', '3 unread\\n2 downloads running')");
    // Progress alone changes nothing in the tooltip; none running takes the line away.
    downloads->show_downloads({2, 0.75});
    downloads->show_downloads({0, 1.0});
    // The change from 0.5 to 0.75 sends no signal because two downloads still run. Only the drop
    // to zero does, so the total is 3 + 1 = 4.
    ASSERT_TRUE(testing::spin_until([&] { return m_watcher->signals.size() == 4; }));
    EXPECT_EQ(m_watcher->property("ToolTip"), "('', @a(iiay) [], 'Tovaru', '3 unread')");
    // The view may outlive the tray; it then shows nothing.
    tray.reset();
    downloads->show_downloads({1, 0.0});
    // Keeps the loop running after the late call, so that anything it queued would run now, with
    // the tray already gone.
    testing::spin_until([] { return false; }, 100);
}

TEST_F(StatusNotifierTrayTest, AClickActivatesAndOtherGesturesDoNothing) {
    auto tray = registered_tray();
    // These gestures must be answered without an error even though they do nothing.
    EXPECT_TRUE(m_watcher->call_ok("/StatusNotifierItem", "org.kde.StatusNotifierItem", "SecondaryActivate",
                                   g_variant_new("(ii)", 10, 10)));
    EXPECT_TRUE(m_watcher->call_ok("/StatusNotifierItem", "org.kde.StatusNotifierItem", "Scroll",
                                   g_variant_new("(is)", 1, "vertical")));
    EXPECT_EQ(activations, 0);
    EXPECT_TRUE(m_watcher->call_ok("/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                                   g_variant_new("(ii)", 10, 10)));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(quits, 0);

    // A Wayland panel's token goes with the next click, and only that one.
    EXPECT_TRUE(m_watcher->call_ok("/StatusNotifierItem", "org.kde.StatusNotifierItem",
                                   "ProvideXdgActivationToken", g_variant_new("(s)", "token-1")));
    for (int click = 0; click < 2; ++click) {
        EXPECT_TRUE(m_watcher->call_ok("/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                                       g_variant_new("(ii)", 10, 10)));
    }
    // The first entry is from the click before a token was given. The next click uses up token-1,
    // and the one after it gets an empty token again.
    EXPECT_EQ(tokens, (std::vector<std::string>{"", "token-1", ""}));
}

TEST_F(StatusNotifierTrayTest, TheMenuOpensOrQuitsInTheUsersLanguage) {
    auto tray = registered_tray(Language::japanese);
    // Asks for the layout from the root item 0, with -1 for all levels below it and an empty list
    // for all properties.
    GVariant* layout = m_watcher->call("/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                                       g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    ASSERT_TRUE(layout);
    const std::string printed = print(layout);
    g_variant_unref(layout);
    // Each child is a variant holding its id, its properties and its children. Item 1 opens the
    // window and item 2 quits, the ids that the events below use.
    EXPECT_NE(printed.find("<(1, {'label': <'Tovaruを開く'>"), std::string::npos) << printed;
    EXPECT_NE(printed.find("<(2, {'label': <'終了'>"), std::string::npos) << printed;
    EXPECT_NE(printed.find("'children-display': <'submenu'>"), std::string::npos) << printed;

    auto event = [&](gint32 id, const char* what) {
        return m_watcher->call_ok("/MenuBar", "com.canonical.dbusmenu", "Event",
                                  g_variant_new("(isvu)", id, what, g_variant_new_int32(0), 0u));
    };
    // An event other than a click on a known item is accepted but must not run its action, so
    // quits stays at zero.
    EXPECT_TRUE(event(2, "hovered"));
    EXPECT_FALSE(event(3, "clicked")) << "an item the menu does not have";
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(event(1, "clicked"));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(event(2, "clicked"));
    EXPECT_EQ(quits, 1);

    // Panels may batch events; an unknown item is reported, the rest still run.
    GVariant* errors = m_watcher->call(
        "/MenuBar", "com.canonical.dbusmenu", "EventGroup",
        g_variant_new_parsed("([(1, 'clicked', <0>, uint32 0), (9, 'clicked', <0>, uint32 0)],)"));
    ASSERT_TRUE(errors);
    // The reply lists the ids not found. Item 9 is reported, while the click on item 1 in the same
    // batch raises the activations from one to two.
    EXPECT_EQ(print(errors), "([9],)");
    g_variant_unref(errors);
    EXPECT_EQ(activations, 2);
}

TEST_F(StatusNotifierTrayTest, AnEndedTrayLeavesTheBus) {
    auto tray = registered_tray();
    const std::string name = m_watcher->registered[0];
    tray.reset();
    pump_for(200);
    // The name is gone, so the panel drops the item.
    EXPECT_EQ(m_watcher->property("Id"), "");
    auto again = make_tray();
    ASSERT_TRUE(testing::spin_until([&] { return m_watcher->registered.size() == 2; }));
    // The old entry stays in the list, so the second tray brings the total to two. It must not
    // reuse the name of the ended one.
    EXPECT_NE(m_watcher->registered[1], name);
}

}  // namespace
}  // namespace tovaru::shell::gtk
