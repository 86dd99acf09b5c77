#include "shell/tray/gtk/dbus_menu.h"

#include <utility>

namespace tovaru::shell::gtk {

namespace {

constexpr guint32 kRevision = 1;

constexpr const char* kMenuInterface = R"xml(
<node>
  <interface name="com.canonical.dbusmenu">
    <method name="GetLayout">
      <arg type="i" direction="in"/><arg type="i" direction="in"/><arg type="as" direction="in"/>
      <arg type="u" direction="out"/><arg type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" direction="in"/><arg type="as" direction="in"/>
      <arg type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="in"/>
      <arg type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" direction="in"/><arg type="ai" direction="out"/>
    </method>
    <method name="AboutToShow"><arg type="i" direction="in"/><arg type="b" direction="out"/></method>
    <method name="AboutToShowGroup">
      <arg type="ai" direction="in"/><arg type="ai" direction="out"/><arg type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated"><arg type="a(ia{sv})"/><arg type="a(ias)"/></signal>
    <signal name="LayoutUpdated"><arg type="u"/><arg type="i"/></signal>
    <signal name="ItemActivationRequested"><arg type="i"/><arg type="u"/></signal>
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
  </interface>
</node>)xml";

GDBusInterfaceInfo* menu_interface() {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kMenuInterface, nullptr);
    return node->interfaces[0];
}

// An item's properties, limited to `wanted` when the caller names any.
GVariant* item_properties(gint32 id, const std::vector<MenuEntry>& entries, GVariant* wanted) {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    auto add = [&](const char* name, GVariant* value) {
        bool take = !wanted || g_variant_n_children(wanted) == 0;
        for (gsize i = 0; !take && i < g_variant_n_children(wanted); ++i) {
            const gchar* asked = nullptr;
            g_variant_get_child(wanted, i, "&s", &asked);
            take = g_strcmp0(asked, name) == 0;
        }
        if (take)
            g_variant_builder_add(&properties, "{sv}", name, value);
        else
            g_variant_unref(g_variant_ref_sink(value));
    };
    if (id == 0) {
        add("children-display", g_variant_new_string("submenu"));
    } else {
        add("label", g_variant_new_string(entries[id - 1].label.c_str()));
        add("enabled", g_variant_new_boolean(TRUE));
        add("visible", g_variant_new_boolean(TRUE));
    }
    return g_variant_builder_end(&properties);
}

}  // namespace

// The method handlers, with access to the entries.
struct DbusMenuCalls {
    static bool known(const DbusMenu& menu, gint32 id) {
        return id >= 0 && static_cast<size_t>(id) <= menu.m_entries.size();
    }

    static GVariant* layout(const DbusMenu& menu, gint32 id, gint32 depth, GVariant* wanted) {
        GVariantBuilder children;
        g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
        if (id == 0 && depth != 0) {
            for (gint32 child = 1; static_cast<size_t>(child) <= menu.m_entries.size(); ++child) {
                g_variant_builder_add(&children, "v", layout(menu, child, 0, wanted));
            }
        }
        return g_variant_new("(i@a{sv}av)", id, item_properties(id, menu.m_entries, wanted), &children);
    }

    static void return_unknown_item(GDBusMethodInvocation* invocation) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs",
                                                   "no such menu item");
    }

    static void get_layout(const DbusMenu& menu, GVariant* parameters, GDBusMethodInvocation* invocation) {
        gint32 parent = 0, depth = 0;
        GVariant* wanted = nullptr;
        g_variant_get(parameters, "(ii@as)", &parent, &depth, &wanted);
        if (known(menu, parent)) {
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(u@(ia{sv}av))", kRevision, layout(menu, parent, depth, wanted)));
        } else {
            return_unknown_item(invocation);
        }
        g_variant_unref(wanted);
    }

    static void get_group_properties(const DbusMenu& menu, GVariant* parameters,
                                     GDBusMethodInvocation* invocation) {
        GVariant* ids = nullptr;
        GVariant* wanted = nullptr;
        g_variant_get(parameters, "(@ai@as)", &ids, &wanted);
        gsize count = 0;
        const auto* asked =
            static_cast<const gint32*>(g_variant_get_fixed_array(ids, &count, sizeof(gint32)));
        std::vector<gint32> list(asked, asked + count);
        // An empty list asks for every item.
        if (list.empty()) {
            for (gint32 id = 0; static_cast<size_t>(id) <= menu.m_entries.size(); ++id) list.push_back(id);
        }
        GVariantBuilder items;
        g_variant_builder_init(&items, G_VARIANT_TYPE("a(ia{sv})"));
        for (gint32 id : list) {
            if (known(menu, id))
                g_variant_builder_add(&items, "(i@a{sv})", id, item_properties(id, menu.m_entries, wanted));
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &items));
        g_variant_unref(ids);
        g_variant_unref(wanted);
    }

    static void get_property(const DbusMenu& menu, GVariant* parameters, GDBusMethodInvocation* invocation) {
        gint32 id = 0;
        const gchar* property = nullptr;
        g_variant_get(parameters, "(i&s)", &id, &property);
        GVariant* properties = known(menu, id) ? item_properties(id, menu.m_entries, nullptr) : nullptr;
        GVariant* value = properties ? g_variant_lookup_value(properties, property, nullptr) : nullptr;
        if (properties) g_variant_unref(g_variant_ref_sink(properties));
        if (!value) {
            return_unknown_item(invocation);
            return;
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
        g_variant_unref(value);
    }

    static void event(const DbusMenu& menu, GVariant* parameters, GDBusMethodInvocation* invocation) {
        gint32 id = 0;
        const gchar* what = nullptr;
        g_variant_get(parameters, "(i&svu)", &id, &what, nullptr, nullptr);
        if (!known(menu, id)) {
            return_unknown_item(invocation);
            return;
        }
        const bool clicked = g_strcmp0(what, "clicked") == 0;
        // Answer first: the entry may end the application.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        if (clicked) menu.click(id);
    }

    static void event_group(const DbusMenu& menu, GVariant* parameters, GDBusMethodInvocation* invocation) {
        GVariantIter* events = nullptr;
        g_variant_get(parameters, "(a(isvu))", &events);
        GVariantBuilder errors;
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        std::vector<gint32> clicked;
        gint32 id = 0;
        const gchar* what = nullptr;
        while (g_variant_iter_loop(events, "(i&svu)", &id, &what, nullptr, nullptr)) {
            if (!known(menu, id))
                g_variant_builder_add(&errors, "i", id);
            else if (g_strcmp0(what, "clicked") == 0)
                clicked.push_back(id);
        }
        g_variant_iter_free(events);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
        for (gint32 entry : clicked) menu.click(entry);
    }

    // The menu never changes, so no item ever needs an update before it shows.
    static void about_to_show(const DbusMenu& menu, GVariant* parameters, GDBusMethodInvocation* invocation) {
        gint32 id = 0;
        g_variant_get(parameters, "(i)", &id);
        if (known(menu, id))
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
        else
            return_unknown_item(invocation);
    }

    static void about_to_show_group(const DbusMenu& menu, GVariant* parameters,
                                    GDBusMethodInvocation* invocation) {
        GVariantIter* ids = nullptr;
        g_variant_get(parameters, "(ai)", &ids);
        GVariantBuilder updates, errors;
        g_variant_builder_init(&updates, G_VARIANT_TYPE("ai"));
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        gint32 id = 0;
        while (g_variant_iter_next(ids, "i", &id)) {
            if (!known(menu, id)) g_variant_builder_add(&errors, "i", id);
        }
        g_variant_iter_free(ids);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(aiai)", &updates, &errors));
    }

    static void call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        using Handler = void (*)(const DbusMenu&, GVariant*, GDBusMethodInvocation*);
        static const std::pair<const char*, Handler> handlers[] = {
            {"GetLayout", get_layout},
            {"GetGroupProperties", get_group_properties},
            {"GetProperty", get_property},
            {"Event", event},
            {"EventGroup", event_group},
            {"AboutToShow", about_to_show},
            {"AboutToShowGroup", about_to_show_group},
        };
        const DbusMenu& menu = **static_cast<std::shared_ptr<const DbusMenu>*>(data);
        for (const auto& [name, handler] : handlers) {
            if (g_strcmp0(method, name) == 0) {
                handler(menu, parameters, invocation);
                return;
            }
        }
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                                   "no such method");
    }

    static GVariant* property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                              GError**, gpointer) {
        const std::string property = name;
        if (property == "Version") return g_variant_new_uint32(3);
        if (property == "TextDirection") return g_variant_new_string("ltr");
        if (property == "Status") return g_variant_new_string("normal");
        if (property == "IconThemePath") return g_variant_new_strv(nullptr, 0);
        return nullptr;
    }
};

DbusMenu::DbusMenu(std::vector<MenuEntry> entries) : m_entries(std::move(entries)) {}

guint DbusMenu::publish(std::shared_ptr<const DbusMenu> menu, GDBusConnection* bus, const char* path) {
    static const GDBusInterfaceVTable vtable{DbusMenuCalls::call, DbusMenuCalls::property, nullptr, {}};
    // The registration keeps the menu alive until the bus has finished the
    // calls it may still be dispatching.
    return g_dbus_connection_register_object(
        bus, path, menu_interface(), &vtable, new std::shared_ptr<const DbusMenu>(std::move(menu)),
        [](gpointer data) { delete static_cast<std::shared_ptr<const DbusMenu>*>(data); }, nullptr);
}

bool DbusMenu::click(gint32 id) const {
    if (id < 1 || static_cast<size_t>(id) > m_entries.size()) return false;
    const auto& entry = m_entries[id - 1];
    if (entry.on_click) entry.on_click();
    return true;
}

}  // namespace tovaru::shell::gtk
