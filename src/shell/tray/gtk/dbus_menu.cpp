/*
 * Describes a flat menu to the bus and holds its entries. publish registers the interface with a
 * heap-allocated shared pointer as user data; GDBus hands that pointer back to on_call, which
 * passes the menu to answer_menu_call. The handlers there come back to known, layout, properties
 * and click. Ids are positions plus one, with 0 for the root, and callers must check known before
 * asking for a layout or properties.
 */
#include "shell/tray/gtk/dbus_menu.h"

#include <utility>

#include "shell/tray/gtk/dbus_menu_calls.h"

namespace tovaru::shell::gtk {

namespace {

// GDBus checks the arguments of incoming calls against these signatures before on_call runs, so
// the handlers can unpack without checking types. A signature changed here must change in the
// matching handler too.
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

// Parsed once, on the first publish, and kept for the life of the process because registrations
// refer to it. Index 0 is the sole interface in the XML.
GDBusInterfaceInfo* menu_interface() {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kMenuInterface, nullptr);
    return node->interfaces[0];
}

// The first dereference reaches the shared pointer that publish allocated, the second the menu
// itself.
void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    answer_menu_call(**static_cast<std::shared_ptr<const DbusMenu>*>(data), method, parameters, invocation);
}

// Needs no user data: the interface's properties have the same values for every menu.
GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                          GError**, gpointer) {
    return menu_property(name);
}

}  // namespace

DbusMenu::DbusMenu(std::vector<MenuEntry> entries) : m_entries(std::move(entries)) {}

guint DbusMenu::publish(std::shared_ptr<const DbusMenu> menu, GDBusConnection* bus, const char* path) {
    // The null third slot is the property setter, which isn't needed because the XML declares each
    // property read-only.
    static const GDBusInterfaceVTable vtable{on_call, on_get_property, nullptr, {}};
    // The registration keeps the menu alive until the bus has finished the
    // calls it may still be dispatching.
    return g_dbus_connection_register_object(
        bus, path, menu_interface(), &vtable, new std::shared_ptr<const DbusMenu>(std::move(menu)),
        [](gpointer data) { delete static_cast<std::shared_ptr<const DbusMenu>*>(data); }, nullptr);
}

// The upper bound is inclusive because entry ids start at 1: with three entries, 0 to 3 are known
// and 4 is not. An empty menu still knows its root.
bool DbusMenu::known(gint32 id) const { return id >= 0 && static_cast<size_t>(id) <= m_entries.size(); }

// Returns a floating (id, properties, children) tuple. With two entries, layout(0, -1, ...) holds
// the children 1 and 2, while layout(0, 0, ...) and the layout of an entry hold an empty array.
// Any nonzero depth gives the same result, as the menu has a single level.
GVariant* DbusMenu::layout(gint32 id, gint32 depth, GVariant* wanted) const {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (id == 0 && depth != 0) {
        for (gint32 child = 1; static_cast<size_t>(child) <= m_entries.size(); ++child) {
            g_variant_builder_add(&children, "v", layout(child, 0, wanted));
        }
    }
    // "@a{sv}" takes over the floating properties and "av" ends the children builder, so neither
    // needs freeing here.
    return g_variant_new("(i@a{sv}av)", id, properties(id, wanted), &children);
}

// An item's properties, limited to `wanted` when the caller names any.
GVariant* DbusMenu::properties(gint32 id, GVariant* wanted) const {
    // The result is floating: a caller must put it into another variant or sink and release it.
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    auto add = [&](const char* name, GVariant* value) {
        // A null or empty `wanted` takes everything; otherwise the loop stops at the first
        // matching name.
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
        // Entry id 1 is at index 0. There is no range check here, so an id that fails known would
        // read outside the vector.
        add("label", g_variant_new_string(m_entries[id - 1].label.c_str()));
        add("enabled", g_variant_new_boolean(TRUE));
        add("visible", g_variant_new_boolean(TRUE));
    }
    return g_variant_builder_end(&properties);
}

bool DbusMenu::click(gint32 id) const {
    // Stricter than known: the root can't be clicked, so 0 is refused as well.
    if (id < 1 || static_cast<size_t>(id) > m_entries.size()) return false;
    const auto& entry = m_entries[id - 1];
    // Runs in the caller's thread before click returns. An entry without an action still counts as
    // clicked and gives true.
    if (entry.on_click) entry.on_click();
    return true;
}

}  // namespace tovaru::shell::gtk
