#include "shell/desktop_integration/gtk/gtk_clipboard.h"

#include <gtk/gtk.h>

#include "shell/glib/main_thread.h"

namespace tovaru::shell::gtk {

void GtkTextClipboard::copy_text(const std::string& text) {
    run_on_main_thread([text] {
        GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
        // Marked storable by GTK, which offers it to a clipboard manager
        // when the app ends (not now: storing waits in a nested main loop).
        gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
    });
}

}  // namespace tovaru::shell::gtk
