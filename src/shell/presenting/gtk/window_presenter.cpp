#include "shell/presenting/gtk/window_presenter.h"

#include "shell/presenting/gtk/display_backend.h"

namespace tovaru::shell::gtk {

namespace {

// Long enough for a compositor or window manager to grant the focus, short
// enough that the user sees the mark while still looking for the window.
constexpr guint kAttentionDelayMs = 500;

// How long a window asked to un-minimise may take to be restored before
// presenting it is given up.
constexpr guint kRestoreWaitMs = 2000;

constexpr const char* kAttentionClearerKey = "tovaru-attention-clearer";
// Set when the window becomes active after a present: the user got it, even
// if they have already moved on by the time the check runs (asking for
// attention then would pull them back).
constexpr const char* kActivatedKey = "tovaru-activated-since-present";

// The mark goes away once the user has the window; it is connected once per
// window.
void clear_attention_when_active(GtkWindow* window) {
    if (g_object_get_data(G_OBJECT(window), kAttentionClearerKey)) return;
    g_signal_connect(window, "notify::is-active", G_CALLBACK(+[](GtkWindow* self, GParamSpec*, gpointer) {
                         if (!gtk_window_is_active(self)) return;
                         g_object_set_data(G_OBJECT(self), kActivatedKey, GINT_TO_POINTER(1));
                         gtk_window_set_urgency_hint(self, FALSE);
                     }),
                     nullptr);
    g_object_set_data(G_OBJECT(window), kAttentionClearerKey, GINT_TO_POINTER(1));
}

// A present that waits for the window to be restored. Owned by itself: it
// ends once the window is restored, the wait runs out or the window is gone.
struct PresentOnceRestored {
    GtkWindow* window = nullptr;  // weak: cleared when the window goes
    ActivationToken token;
    gulong handler = 0;
    guint timeout = 0;

    void end() {
        if (window) {
            g_signal_handler_disconnect(window, handler);
            g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
        }
        if (timeout) g_source_remove(timeout);
        delete this;
    }
};

}  // namespace

void present_window(GtkWindow* window, const ActivationToken& activation_token) {
    clear_attention_when_active(window);
    // A window that is already the user's needs no mark whatever follows.
    g_object_set_data(G_OBJECT(window), kActivatedKey, GINT_TO_POINTER(gtk_window_is_active(window) ? 1 : 0));
    display_backend(window).present(window, activation_token);

    // Checked a little later, through a weak reference: the window may be
    // closed meanwhile. Low priority, so that the display server's pending
    // events (the activation among them) are handled before the check.
    auto* weak = static_cast<GWeakRef*>(g_new0(GWeakRef, 1));
    g_weak_ref_init(weak, window);
    g_timeout_add_full(
        G_PRIORITY_LOW, kAttentionDelayMs,
        +[](gpointer data) -> gboolean {
            auto* ref = static_cast<GWeakRef*>(data);
            if (auto* still = static_cast<GtkWindow*>(g_weak_ref_get(ref))) {
                const bool got_it =
                    gtk_window_is_active(still) || g_object_get_data(G_OBJECT(still), kActivatedKey);
                if (!got_it && gtk_widget_get_visible(GTK_WIDGET(still))) {
                    display_backend(still).request_attention(still);
                }
                g_object_unref(still);
            }
            return G_SOURCE_REMOVE;
        },
        weak,
        +[](gpointer data) {
            g_weak_ref_clear(static_cast<GWeakRef*>(data));
            g_free(data);
        });
}

void present_window_once_restored(GtkWindow* window, const ActivationToken& activation_token) {
    auto* pending = new PresentOnceRestored{window, activation_token};
    g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&pending->window));
    pending->handler = g_signal_connect(
        window, "window-state-event", G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* event, gpointer data) {
            if (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) return FALSE;
            auto* self = static_cast<PresentOnceRestored*>(data);
            GtkWindow* restored = self->window;
            const ActivationToken token = self->token;
            self->end();
            present_window(restored, token);
            return FALSE;
        }),
        pending);
    pending->timeout = g_timeout_add(
        kRestoreWaitMs,
        +[](gpointer data) -> gboolean {
            auto* self = static_cast<PresentOnceRestored*>(data);
            self->timeout = 0;
            if (GtkWindow* still = self->window) {
                // The launcher's busy cursor ends all the same, and the user
                // learns where the window is.
                if (!self->token.empty()) gdk_notify_startup_complete_with_id(self->token.c_str());
                display_backend(still).request_attention(still);
            }
            self->end();
            return G_SOURCE_REMOVE;
        },
        pending);
}

}  // namespace tovaru::shell::gtk
