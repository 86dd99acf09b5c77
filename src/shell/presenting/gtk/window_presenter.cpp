#include "shell/presenting/gtk/window_presenter.h"

#include <chrono>

#include "shell/glib/signal_connect.h"
#include "shell/presenting/gtk/display_backend.h"

namespace tovaru::shell::gtk {

namespace {

// Long enough for a compositor or window manager to grant the focus, short
// enough that the user sees the mark while still looking for the window.
constexpr std::chrono::milliseconds kAttentionDelay{500};

// How long a window asked to un-minimise may take to be restored before
// presenting it is given up.
constexpr std::chrono::milliseconds kRestoreWait{2000};

// A present that waits for the window to be restored. Owned by itself: it
// ends once the window is restored, the wait runs out or the window is gone.
struct PresentOnceRestored {
    WindowPresenter* presenter = nullptr;  // lives as long as the window
    GtkWindow* window = nullptr;           // weak: cleared when the window goes
    ActivationToken token;
    gulong handler = 0;
    Timer wait{};

    gboolean window_state_changed(GdkEventWindowState* event) {
        if (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) return FALSE;
        WindowPresenter* restored = presenter;
        const ActivationToken activation = token;
        end();
        restored->present(activation);
        return FALSE;
    }

    void waited_in_vain() {
        if (GtkWindow* still = window) {
            // The launcher's busy cursor ends all the same, and the user
            // learns where the window is.
            if (!token.empty()) gdk_notify_startup_complete_with_id(token.c_str());
            display_backend(still).request_attention(still);
        }
        end();
    }

    void end() {
        if (window) {
            g_signal_handler_disconnect(window, handler);
            g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
        }
        delete this;
    }
};

}  // namespace

WindowPresenter::WindowPresenter(GtkWindow* window) : m_window(window) {
    // The mark goes away once the user has the window.
    connect<&WindowPresenter::active_changed>(window, "notify::is-active", this);
}

WindowPresenter::~WindowPresenter() = default;

void WindowPresenter::active_changed(GParamSpec*) {
    if (!gtk_window_is_active(m_window)) return;
    m_activated_since_present = true;
    gtk_window_set_urgency_hint(m_window, FALSE);
}

void WindowPresenter::present(const ActivationToken& activation_token) {
    // A window that is already the user's needs no mark whatever follows.
    m_activated_since_present = gtk_window_is_active(m_window);
    display_backend(m_window).present(m_window, activation_token);

    // Checked a little later. Low priority, so that the display server's
    // pending events (the activation among them) are handled before the
    // check; a later present replaces the check of an earlier one.
    m_attention_check.start_once(
        kAttentionDelay,
        [this] {
            const bool got_it = gtk_window_is_active(m_window) || m_activated_since_present;
            if (!got_it && gtk_widget_get_visible(GTK_WIDGET(m_window)))
                display_backend(m_window).request_attention(m_window);
        },
        G_PRIORITY_LOW);
}

void WindowPresenter::forget_window() { m_attention_check.cancel(); }

void WindowPresenter::present_once_restored(const ActivationToken& activation_token) {
    GtkWindow* window = m_window;
    auto* pending = new PresentOnceRestored{this, window, activation_token};
    g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&pending->window));
    pending->handler =
        connect<&PresentOnceRestored::window_state_changed>(window, "window-state-event", pending);
    pending->wait.start_once(kRestoreWait, [pending] { pending->waited_in_vain(); });
}

}  // namespace tovaru::shell::gtk
