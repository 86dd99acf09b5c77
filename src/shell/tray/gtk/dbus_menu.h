#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovaru::shell::gtk {

struct MenuEntry {
    std::string label;
    // Runs on the main context when the user picks the entry.
    std::function<void()> on_click;
};

// A flat, fixed menu published with the com.canonical.dbusmenu protocol,
// which the panel draws for a StatusNotifierItem. Entries get the ids 1, 2,
// ... in order; 0 is the root. The menu never changes, so its layout keeps
// one revision and no update is ever signalled.
class DbusMenu {
public:
    explicit DbusMenu(std::vector<MenuEntry> entries);

    // Publishes the menu at `path`; returns the registration id to pass to
    // g_dbus_connection_unregister_object, or 0 on failure.
    static guint publish(std::shared_ptr<const DbusMenu> menu, GDBusConnection* bus, const char* path);

    // The layout's one revision: the menu never changes.
    static constexpr guint32 kRevision = 1;

    // Whether `id` names the root (0) or an entry.
    bool known(gint32 id) const;
    std::size_t size() const { return m_entries.size(); }
    // An item (with its children when `depth` is not 0) as GetLayout returns it.
    GVariant* layout(gint32 id, gint32 depth, GVariant* wanted) const;
    // An item's properties, limited to the names in `wanted` when it lists any.
    GVariant* properties(gint32 id, GVariant* wanted) const;

    // The dbusmenu "clicked" event for an entry; false for an unknown id.
    bool click(gint32 id) const;

private:
    std::vector<MenuEntry> m_entries;
};

}  // namespace tovaru::shell::gtk
