#include "shell/gtk/window_presenter.h"

namespace tovaru::shell::gtk {

namespace {

// Long enough for a compositor or window manager to grant the focus, short
// enough that the user sees the mark while still looking for the window.
constexpr guint kAttentionDelayMs = 500;

constexpr const char* kAttentionClearerKey = "tovaru-attention-clearer";

void present_plainly(GtkWindow* window, const ActivationToken&) { gtk_window_present(window); }
void no_attention(GtkWindow*) {}
constexpr DisplayPresenter kPlainPresenter{present_plainly, no_attention};

const DisplayPresenter& presenter_for(GtkWindow* window) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (const auto* presenter = wayland_presenter(display)) return *presenter;
    if (const auto* presenter = x11_presenter(display)) return *presenter;
    return kPlainPresenter;
}

// The mark goes away once the user has the window; it is connected once per
// window.
void clear_attention_when_active(GtkWindow* window) {
    if (g_object_get_data(G_OBJECT(window), kAttentionClearerKey)) return;
    g_signal_connect(window, "notify::is-active", G_CALLBACK(+[](GtkWindow* self, GParamSpec*, gpointer) {
                         if (gtk_window_is_active(self)) gtk_window_set_urgency_hint(self, FALSE);
                     }),
                     nullptr);
    g_object_set_data(G_OBJECT(window), kAttentionClearerKey, GINT_TO_POINTER(1));
}

}  // namespace

void present_window(GtkWindow* window, const ActivationToken& activation_token) {
    const DisplayPresenter& presenter = presenter_for(window);
    presenter.present(window, activation_token);
    clear_attention_when_active(window);

    // Checked a little later, through a weak reference: the window may be
    // closed meanwhile.
    auto* weak = static_cast<GWeakRef*>(g_new0(GWeakRef, 1));
    g_weak_ref_init(weak, window);
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, kAttentionDelayMs,
        +[](gpointer data) -> gboolean {
            auto* ref = static_cast<GWeakRef*>(data);
            if (auto* still = static_cast<GtkWindow*>(g_weak_ref_get(ref))) {
                if (!gtk_window_is_active(still) && gtk_widget_get_visible(GTK_WIDGET(still))) {
                    presenter_for(still).request_attention(still);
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

}  // namespace tovaru::shell::gtk
