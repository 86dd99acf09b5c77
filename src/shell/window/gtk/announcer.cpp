#include "shell/window/gtk/announcer.h"

namespace tovaru::shell::gtk {

Announcer::Announcer() : m_widget(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0)) {
    // A box with no children asks for no space, so packing it moves nothing.
    gtk_widget_set_name(m_widget, "announcer");
    atk_object_set_role(gtk_widget_get_accessible(m_widget), ATK_ROLE_ALERT);
    // Hidden until the first announcement, so that screen readers do not
    // find an empty alert when the window opens.
    gtk_widget_set_no_show_all(m_widget, TRUE);
    g_signal_connect_swapped(m_widget, "destroy",
                             G_CALLBACK(+[](Announcer* self) { self->m_widget = nullptr; }), this);
}

Announcer::~Announcer() {
    if (!m_widget) return;
    g_signal_handlers_disconnect_by_data(m_widget, this);
    gtk_widget_destroy(m_widget);
}

void Announcer::say(const std::string& text) {
    if (!m_widget || text.empty()) return;
    // Hidden first: a screen reader speaks the alert on its "showing"
    // change, so the same widget showing again is heard as news, the same
    // text twice included.
    gtk_widget_hide(m_widget);
    atk_object_set_name(gtk_widget_get_accessible(m_widget), text.c_str());
    gtk_widget_show(m_widget);
}

}  // namespace tovaru::shell::gtk
