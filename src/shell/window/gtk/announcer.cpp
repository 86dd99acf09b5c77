#include "shell/window/gtk/announcer.h"

#include "shell/glib/signal_connect.h"

namespace tovaru::shell::gtk {

Announcer::Announcer() : m_widget(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0)) {
    // Boxes with no children ask for no space, so packing it moves nothing.
    gtk_widget_set_name(m_widget, "announcer");
    for (GtkWidget*& voice : m_voices) {
        voice = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
        AtkObject* accessible = gtk_widget_get_accessible(voice);
        atk_object_set_role(accessible, ATK_ROLE_ALERT);
        // ATK keeps quiet about the first name an accessible gets, and a
        // screen reader that cached the alert's empty name (AT-SPI 2.56
        // does) would then say "alert" and nothing more. Named empty here,
        // so that every announcement is a change it hears of.
        atk_object_set_name(accessible, "");
        // Hidden until its first announcement, so that screen readers do
        // not find an empty alert when the window opens.
        gtk_widget_set_no_show_all(voice, TRUE);
        gtk_box_pack_start(GTK_BOX(m_widget), voice, FALSE, FALSE, 0);
    }
    gtk_widget_show(m_widget);
    connect<&Announcer::widget_destroyed>(m_widget, "destroy", this);
}

void Announcer::widget_destroyed() { m_widget = nullptr; }

Announcer::~Announcer() {
    if (!m_widget) return;
    g_signal_handlers_disconnect_by_data(m_widget, this);
    gtk_widget_destroy(m_widget);
}

void Announcer::say(const std::string& text) {
    if (!m_widget || text.empty()) return;
    GtkWidget* voice = m_voices[m_next];
    m_next = (m_next + 1) % kVoices;
    // Hidden first: a screen reader speaks the alert on its "showing"
    // change, so the same widget showing again is heard as news, the same
    // text twice included. The others stay as they are: one hidden now
    // might have its news dropped before it is read.
    gtk_widget_hide(voice);
    atk_object_set_name(gtk_widget_get_accessible(voice), text.c_str());
    gtk_widget_show(voice);
}

}  // namespace tovaru::shell::gtk
