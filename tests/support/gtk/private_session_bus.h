#pragma once

#include <gio/gio.h>

#include <string>

namespace tovaru::testing {

// One private session bus for the whole test binary: GLib keeps its
// session-bus connection for the life of the process, so every test that
// talks to the desktop must use the same bus. Returns its address.
inline const char* private_session_bus_address() {
    static GTestDBus* bus = [] {
        // g_test_dbus_up() also unsets DISPLAY, which the window tests in
        // this binary still need.
        const char* display = g_getenv("DISPLAY");
        std::string saved_display = display ? display : "";
        GTestDBus* made = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(made);
        if (display) g_setenv("DISPLAY", saved_display.c_str(), TRUE);
        return made;
    }();
    return g_test_dbus_get_bus_address(bus);
}

// A connection of its own to the bus, as another process on the desktop has.
inline GDBusConnection* connect_to_private_bus() {
    return g_dbus_connection_new_for_address_sync(
        private_session_bus_address(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

}  // namespace tovaru::testing
