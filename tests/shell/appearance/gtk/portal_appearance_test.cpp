// Following the desktop's appearance against a fake settings portal on a
// private session bus: what GTK's settings show after the portal's answers
// and announcements.

#include "shell/appearance/gtk/portal_appearance.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shell/glib/main_thread.h"
#include "support/gtk/private_session_bus.h"
#include "support/gtk/spin_main_loop.h"

namespace tovaru::shell::gtk {
namespace {

constexpr const char* kPortalXml = R"(
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
    </method>
    <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  </interface>
</node>)";

constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.Settings";

// The settings portal as Debian 12's answers: `Read` sends the value wrapped
// in a second variant, a setting it does not publish is an error. Replies
// can be held back, to answer after an announcement.
class FakePortal {
public:
    FakePortal() : m_bus(testing::connect_to_private_bus()) {
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kPortalXml, nullptr);
        static const GDBusInterfaceVTable vtable{on_method_call, nullptr, nullptr, {}};
        m_object = g_dbus_connection_register_object(m_bus, kPath, node->interfaces[0], &vtable, this,
                                                     nullptr, nullptr);
        g_dbus_node_info_unref(node);
        bool owned = false;
        m_name = g_bus_own_name_on_connection(
            m_bus, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, gpointer data) { *static_cast<bool*>(data) = true; }, nullptr,
            &owned, nullptr);
        testing::spin_until([&] { return owned; });
    }

    ~FakePortal() {
        for (auto* invocation : held) g_object_unref(invocation);
        for (auto& [name, value] : settings) g_variant_unref(value);
        g_bus_unown_name(m_name);
        g_dbus_connection_unregister_object(m_bus, m_object);
        g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
        g_object_unref(m_bus);
    }

    void publish(const std::string& name_space, const std::string& key, GVariant* value) {
        settings[{name_space, key}] = g_variant_ref_sink(value);
    }

    void announce(const char* name_space, const char* key, GVariant* value) {
        emit(m_bus, name_space, key, value);
    }

    static void emit(GDBusConnection* bus, const char* name_space, const char* key, GVariant* value) {
        g_dbus_connection_emit_signal(bus, nullptr, kPath, kInterface, "SettingChanged",
                                      g_variant_new("(ssv)", name_space, key, value), nullptr);
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }

    void answer_held() {
        for (auto* invocation : held) {
            answer(invocation);
            g_object_unref(invocation);
        }
        held.clear();
    }

    std::map<std::pair<std::string, std::string>, GVariant*> settings;
    bool hold_replies = false;
    std::vector<GDBusMethodInvocation*> held;
    int reads = 0;

private:
    void answer(GDBusMethodInvocation* invocation) {
        const gchar* name_space = nullptr;
        const gchar* key = nullptr;
        g_variant_get(g_dbus_method_invocation_get_parameters(invocation), "(&s&s)", &name_space, &key);
        auto found = settings.find({name_space, key});
        if (found == settings.end()) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                                       "Requested setting not found");
            return;
        }
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(v)", g_variant_new_variant(found->second)));
    }

    static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                               GVariant*, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<FakePortal*>(data);
        ++self->reads;
        if (self->hold_replies) {
            self->held.push_back(static_cast<GDBusMethodInvocation*>(g_object_ref(invocation)));
            return;
        }
        self->answer(invocation);
    }

    GDBusConnection* m_bus;
    guint m_object = 0;
    guint m_name = 0;
};

bool gtk_setting(const char* property) {
    gboolean value = FALSE;
    g_object_get(gtk_settings_get_default(), property, &value, nullptr);
    return value;
}

constexpr const char* kDark = "gtk-application-prefer-dark-theme";
constexpr const char* kAnimations = "gtk-enable-animations";

class PortalAppearanceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::private_session_bus_address();
        s_have_display = gtk_init_check(nullptr, nullptr);
        mark_main_thread();
    }

    void SetUp() override {
        if (!s_have_display) GTEST_SKIP() << "no display";
    }

    // Every case starts from GTK's own settings: light, animations on.
    void TearDown() override {
        if (!s_have_display) return;
        gtk_settings_reset_property(gtk_settings_get_default(), kDark);
        gtk_settings_reset_property(gtk_settings_get_default(), kAnimations);
    }

    static bool s_have_display;
};
bool PortalAppearanceTest::s_have_display = false;

TEST_F(PortalAppearanceTest, FollowsThePortalAtStartAndLive) {
    FakePortal portal;
    portal.publish("org.freedesktop.appearance", "color-scheme", g_variant_new_uint32(1));
    portal.publish("org.gnome.desktop.interface", "enable-animations", g_variant_new_boolean(FALSE));
    ASSERT_FALSE(gtk_setting(kDark));
    ASSERT_TRUE(gtk_setting(kAnimations));

    PortalAppearance following;
    ASSERT_TRUE(testing::spin_until([&] { return gtk_setting(kDark) && !gtk_setting(kAnimations); }));

    portal.announce("org.freedesktop.appearance", "color-scheme", g_variant_new_uint32(2));
    ASSERT_TRUE(testing::spin_until([&] { return !gtk_setting(kDark); }));
    portal.announce("org.freedesktop.appearance", "color-scheme", g_variant_new_uint32(1));
    ASSERT_TRUE(testing::spin_until([&] { return gtk_setting(kDark); }));
    // No preference gives the choice back to GTK, which is light here.
    portal.announce("org.freedesktop.appearance", "color-scheme", g_variant_new_uint32(0));
    ASSERT_TRUE(testing::spin_until([&] { return !gtk_setting(kDark); }));

    portal.announce("org.gnome.desktop.interface", "enable-animations", g_variant_new_boolean(TRUE));
    ASSERT_TRUE(testing::spin_until([&] { return gtk_setting(kAnimations); }));
    portal.announce("org.freedesktop.appearance", "reduced-motion", g_variant_new_uint32(1));
    ASSERT_TRUE(testing::spin_until([&] { return !gtk_setting(kAnimations); }));
}

TEST_F(PortalAppearanceTest, ASettingThePortalDoesNotPublishLeavesGtksOwn) {
    FakePortal portal;
    PortalAppearance following;
    ASSERT_TRUE(testing::spin_until([&] { return portal.reads == 3; }));
    portal.announce("org.example", "other", g_variant_new_uint32(1));
    portal.announce("org.freedesktop.appearance", "accent-color", g_variant_new_uint32(1));
    EXPECT_FALSE(gtk_setting(kDark));
    // The portal's signals arrive in the order it sent them: once this one
    // has landed, the two before it have been dealt with.
    portal.announce("org.gnome.desktop.interface", "enable-animations", g_variant_new_boolean(FALSE));
    ASSERT_TRUE(testing::spin_until([&] { return !gtk_setting(kAnimations); }));
    EXPECT_FALSE(gtk_setting(kDark));
}

// A read sent at start can be answered after the portal announced a newer
// value; the older answer must not undo the change.
TEST_F(PortalAppearanceTest, AnAnswerArrivingAfterAnAnnouncementIsStale) {
    FakePortal portal;
    portal.publish("org.freedesktop.appearance", "color-scheme", g_variant_new_uint32(2));
    portal.hold_replies = true;
    PortalAppearance following;
    ASSERT_TRUE(testing::spin_until([&] { return portal.held.size() == 3; }));

    portal.announce("org.freedesktop.appearance", "color-scheme", g_variant_new_uint32(1));
    ASSERT_TRUE(testing::spin_until([&] { return gtk_setting(kDark); }));
    portal.answer_held();
    // Sent after the answers on the same connection, so it lands after them.
    portal.announce("org.gnome.desktop.interface", "enable-animations", g_variant_new_boolean(FALSE));
    ASSERT_TRUE(testing::spin_until([&] { return !gtk_setting(kAnimations); }));
    EXPECT_TRUE(gtk_setting(kDark));
}

// Only the portal speaks for the desktop: the same signal from any other
// client of the bus changes nothing.
TEST_F(PortalAppearanceTest, AnnouncementsFromAnotherSenderAreIgnored) {
    FakePortal portal;
    PortalAppearance following;
    ASSERT_TRUE(testing::spin_until([&] { return portal.reads == 3; }));

    GDBusConnection* impostor = testing::connect_to_private_bus();
    FakePortal::emit(impostor, "org.freedesktop.appearance", "color-scheme", g_variant_new_uint32(1));
    // The portal's own announcement after it shows that the other one has
    // been delivered before it, and ignored.
    portal.announce("org.gnome.desktop.interface", "enable-animations", g_variant_new_boolean(FALSE));
    ASSERT_TRUE(testing::spin_until([&] { return !gtk_setting(kAnimations); }));
    EXPECT_FALSE(gtk_setting(kDark));
    g_dbus_connection_close_sync(impostor, nullptr, nullptr);
    g_object_unref(impostor);
}

}  // namespace
}  // namespace tovaru::shell::gtk
