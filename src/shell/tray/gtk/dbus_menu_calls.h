#pragma once

#include <gio/gio.h>

#include "shell/tray/gtk/dbus_menu.h"

namespace tovaru::shell::gtk {

// Answers one method call of com.canonical.dbusmenu on `menu`; an unknown
// method gets the D-Bus error for one.
void answer_menu_call(const DbusMenu& menu, const gchar* method, GVariant* parameters,
                      GDBusMethodInvocation* invocation);

// The menu object's fixed properties (Version, TextDirection, Status,
// IconThemePath); nullptr for any other name.
GVariant* menu_property(const gchar* name);

}  // namespace tovaru::shell::gtk
