#include "shell/window/gtk/announcer.h"

namespace tovaru::shell::gtk {

namespace {

constexpr const char* kAnnouncerKey = "tovaru-announcer";

}  // namespace

GtkWidget* make_announcer(GtkWindow* window) {
    // A box with no children asks for no space, so packing it moves nothing.
    GtkWidget* announcer = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_set_name(announcer, "announcer");
    atk_object_set_role(gtk_widget_get_accessible(announcer), ATK_ROLE_ALERT);
    // Hidden until the first announcement, so that screen readers do not
    // find an empty alert when the window opens.
    gtk_widget_set_no_show_all(announcer, TRUE);
    g_object_set_data(G_OBJECT(window), kAnnouncerKey, announcer);
    return announcer;
}

void announce_in(GtkWindow* window, const std::string& text) {
    if (!window || text.empty()) return;
    auto* announcer = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(window), kAnnouncerKey));
    if (!announcer) return;
    // Hidden first: a screen reader speaks the alert on its "showing"
    // change, so the same widget showing again is heard as news, the same
    // text twice included.
    gtk_widget_hide(announcer);
    atk_object_set_name(gtk_widget_get_accessible(announcer), text.c_str());
    gtk_widget_show(announcer);
}

}  // namespace tovaru::shell::gtk
