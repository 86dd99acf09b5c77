#include "shell/appearance/gtk/gtk_appearance.h"

#include <gtk/gtk.h>

namespace tovaru::shell::gtk {

namespace {

void apply_one(GtkSettings* settings, const char* property, std::optional<bool> wanted,
               std::optional<bool>& applied) {
    if (wanted == applied) return;
    if (wanted) {
        g_object_set(settings, property, static_cast<gboolean>(*wanted), nullptr);
    } else {
        // Drops the value set here, so the session-wide one (settings file,
        // X settings daemon) is in force again, as if none had been set.
        gtk_settings_reset_property(settings, property);
    }
    applied = wanted;
}

}  // namespace

void GtkAppearance::apply(const AppearanceDecision& decision) {
    GtkSettings* settings = gtk_settings_get_default();
    // No default screen (no display): there is nothing to dress.
    if (!settings) return;
    apply_one(settings, "gtk-application-prefer-dark-theme", decision.prefer_dark, m_applied.prefer_dark);
    apply_one(settings, "gtk-enable-animations", decision.enable_animations, m_applied.enable_animations);
}

}  // namespace tovaru::shell::gtk
