/*
 * Answers the menu's method calls and property reads. answer_menu_call finds the handler by name
 * in kHandlers, and the handler replies exactly once, which also gives up the invocation. Handlers
 * check ids with known before they ask the menu for data, since the menu's own lookups don't.
 * Clicks are run only after the reply has been handed over.
 */
#include "shell/tray/gtk/dbus_menu_calls.h"

#include <string>
#include <utility>
#include <vector>

namespace tovaru::shell::gtk {

namespace {

// One handler per method of com.canonical.dbusmenu: each unpacks the call's
// parameters, asks the menu and answers. An unknown item is an error for the
// single-item methods and a listed error id for the group ones.

void return_unknown_item(GDBusMethodInvocation* invocation) {
    // Uses up the invocation, so a caller must not answer again afterwards.
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs",
                                               "no such menu item");
}

void get_layout(const DbusMenu& menu, GVariant* parameters, GDBusMethodInvocation* invocation) {
    gint32 parent = 0, depth = 0;
    GVariant* wanted = nullptr;
    // "@as" yields a new reference to the name list, released at the end on both paths, after
    // layout has read it.
    g_variant_get(parameters, "(ii@as)", &parent, &depth, &wanted);
    if (menu.known(parent)) {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u@(ia{sv}av))", DbusMenu::kRevision,
                                                                        menu.layout(parent, depth, wanted)));
    } else {
        return_unknown_item(invocation);
    }
    g_variant_unref(wanted);
}

// Unknown ids are left out, since this reply has no error list: with two entries, asking for 1 and
// 9 returns item 1 alone. An id asked for twice is returned twice.
void get_group_properties(const DbusMenu& menu, GVariant* parameters, GDBusMethodInvocation* invocation) {
    GVariant* ids = nullptr;
    GVariant* wanted = nullptr;
    g_variant_get(parameters, "(@ai@as)", &ids, &wanted);
    gsize count = 0;
    const auto* asked = static_cast<const gint32*>(g_variant_get_fixed_array(ids, &count, sizeof(gint32)));
    // The fixed array belongs to `ids`; the copy can be filled below when the caller sent no ids.
    std::vector<gint32> list(asked, asked + count);
    // An empty list asks for every item.
    if (list.empty()) {
        // Inclusive, so that the root and the last entry are both listed: two entries give 0, 1
        // and 2.
        for (gint32 id = 0; static_cast<size_t>(id) <= menu.size(); ++id) list.push_back(id);
    }
    GVariantBuilder items;
    g_variant_builder_init(&items, G_VARIANT_TYPE("a(ia{sv})"));
    for (gint32 id : list) {
        if (menu.known(id)) g_variant_builder_add(&items, "(i@a{sv})", id, menu.properties(id, wanted));
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &items));
    g_variant_unref(ids);
    g_variant_unref(wanted);
}

// Builds the item's full property set and picks one value from it. An unknown property name gets
// the same error as an unknown id, because both leave `value` null.
void get_property(const DbusMenu& menu, GVariant* parameters, GDBusMethodInvocation* invocation) {
    gint32 id = 0;
    const gchar* property = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &property);
    GVariant* properties = menu.known(id) ? menu.properties(id, nullptr) : nullptr;
    GVariant* value = properties ? g_variant_lookup_value(properties, property, nullptr) : nullptr;
    // The lookup returned its own reference, so the set can go now. It is still floating, hence
    // the sink before the release.
    if (properties) g_variant_unref(g_variant_ref_sink(properties));
    if (!value) {
        return_unknown_item(invocation);
        return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    // The reply holds its own reference to the value; this drops the one from the lookup.
    g_variant_unref(value);
}

void event(const DbusMenu& menu, GVariant* parameters, GDBusMethodInvocation* invocation) {
    gint32 id = 0;
    const gchar* what = nullptr;
    // "&s" borrows the event name from the parameters, and the two nulls skip the event's data and
    // timestamp.
    g_variant_get(parameters, "(i&svu)", &id, &what, nullptr, nullptr);
    if (!menu.known(id)) {
        return_unknown_item(invocation);
        return;
    }
    // Compared before answering, because the reply gives up the invocation, which owns the
    // parameters that `what` points into. Other event names on a known item are answered as a
    // success and ignored.
    const bool clicked = g_strcmp0(what, "clicked") == 0;
    // Answer first: the entry may end the application.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // A click on the root passes the check above but does nothing, as click refuses id 0.
    if (clicked) menu.click(id);
}

// Sorts the events first, answers, then runs the clicks in the order received. With two entries,
// clicks on 1 and 9 and another event on 2 give the error list [9] and run entry 1 alone.
void event_group(const DbusMenu& menu, GVariant* parameters, GDBusMethodInvocation* invocation) {
    GVariantIter* events = nullptr;
    g_variant_get(parameters, "(a(isvu))", &events);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    // Holds plain ids, which stay valid once the reply has released the parameters.
    std::vector<gint32> clicked;
    gint32 id = 0;
    const gchar* what = nullptr;
    while (g_variant_iter_loop(events, "(i&svu)", &id, &what, nullptr, nullptr)) {
        if (!menu.known(id))
            g_variant_builder_add(&errors, "i", id);
        else if (g_strcmp0(what, "clicked") == 0)
            clicked.push_back(id);
    }
    g_variant_iter_free(events);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    // Runs after the reply for the same reason as in `event`. An entry clicked twice in one group
    // runs twice.
    for (gint32 entry : clicked) menu.click(entry);
}

// The menu never changes, so no item ever needs an update before it shows.
void about_to_show(const DbusMenu& menu, GVariant* parameters, GDBusMethodInvocation* invocation) {
    gint32 id = 0;
    g_variant_get(parameters, "(i)", &id);
    if (menu.known(id))
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    else
        return_unknown_item(invocation);
}

// `updates` stays empty because the menu is fixed; only unknown ids are reported, in the second
// array.
void about_to_show_group(const DbusMenu& menu, GVariant* parameters, GDBusMethodInvocation* invocation) {
    GVariantIter* ids = nullptr;
    g_variant_get(parameters, "(ai)", &ids);
    GVariantBuilder updates, errors;
    g_variant_builder_init(&updates, G_VARIANT_TYPE("ai"));
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    gint32 id = 0;
    while (g_variant_iter_next(ids, "i", &id)) {
        if (!menu.known(id)) g_variant_builder_add(&errors, "i", id);
    }
    g_variant_iter_free(ids);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(aiai)", &updates, &errors));
}

using Handler = void (*)(const DbusMenu&, GVariant*, GDBusMethodInvocation*);

// The names must match the methods declared in the interface XML. A new method needs an entry in
// both places, as GDBus turns away calls to undeclared methods before they get here.
constexpr std::pair<const char*, Handler> kHandlers[] = {
    {"GetLayout", get_layout},
    {"GetGroupProperties", get_group_properties},
    {"GetProperty", get_property},
    {"Event", event},
    {"EventGroup", event_group},
    {"AboutToShow", about_to_show},
    {"AboutToShowGroup", about_to_show_group},
};

}  // namespace

// Compares names exactly, including case, and stops at the first match. The error at the end keeps
// a declared method without a handler from leaving its caller waiting for a reply.
void answer_menu_call(const DbusMenu& menu, const gchar* method, GVariant* parameters,
                      GDBusMethodInvocation* invocation) {
    for (const auto& [name, handler] : kHandlers) {
        if (g_strcmp0(method, name) == 0) {
            handler(menu, parameters, invocation);
            return;
        }
    }
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                               "no such method");
}

// Each value's type must match the property's type in the interface XML: "u", "s", "s" and "as".
// The results are new floating variants, and an unlisted name gives null. `name` must not be null,
// since a std::string is built from it.
GVariant* menu_property(const gchar* name) {
    const std::string property = name;
    if (property == "Version") return g_variant_new_uint32(3);
    if (property == "TextDirection") return g_variant_new_string("ltr");
    if (property == "Status") return g_variant_new_string("normal");
    // Length 0 makes an empty string array, so no extra icon directory is announced.
    if (property == "IconThemePath") return g_variant_new_strv(nullptr, 0);
    return nullptr;
}

}  // namespace tovaru::shell::gtk
