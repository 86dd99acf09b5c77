#pragma once

// Waiting for a sliding bar or panel to be all there: GTK skips a control
// that is still sliding in when the focus moves, and how long the slide
// takes depends on how busy the machine is. Header-only because the test
// build compiles only *_test.cpp files.

#include <gtk/gtk.h>

#include "support/gtk/spin_main_loop.h"

namespace tovaru::testing {

// The first revealer in `widget` or below it.
inline GtkRevealer* revealer_in(GtkWidget* widget) {
    if (GTK_IS_REVEALER(widget)) return GTK_REVEALER(widget);
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkRevealer* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child && !found; child = child->next)
        found = revealer_in(static_cast<GtkWidget*>(child->data));
    g_list_free(children);
    return found;
}

// Whether the revealer in `widget` has shown its child within 10 s.
inline bool wait_until_revealed(GtkWidget* widget) {
    GtkRevealer* revealer = revealer_in(widget);
    return revealer && spin_until([&] { return gtk_revealer_get_child_revealed(revealer) != FALSE; }, 10000);
}

}  // namespace tovaru::testing
