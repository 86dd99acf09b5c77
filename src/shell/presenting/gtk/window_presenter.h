#pragma once

#include <gtk/gtk.h>

#include "shell/api/activation_token.h"
#include "shell/glib/timer.h"

namespace tovaru::shell::gtk {

// The one way the shell brings a window to the user, one per window; the
// features reach it only through service/focus_main_window.h. It presents
// the window by the means of the display server it is on, with the
// desktop's activation token when there is one (empty: none). The token
// comes from a later launch (its launcher's XDG_ACTIVATION_TOKEN, else
// DESKTOP_STARTUP_ID, handed to the running instance with its arguments) or
// from a notification click (the server's ActivationToken). It is what a
// Wayland compositor needs to move the focus, and on X11 it ends the
// launcher's busy cursor and passes focus-stealing prevention. A desktop may
// still refuse (Wayland compositors focus another client's window only with
// a valid token; X11 window managers prevent focus stealing), and some
// requests have no token at all (the sign-in callback from the browser):
// when the window has not become active shortly after, it is marked as
// needing the user's attention until it is (the urgency hint on X11, a
// self-activation with no input event on Wayland, which compositors turn
// into focus or "demands attention" by their own policy), so that the
// request never vanishes silently. Main thread only; made with the window,
// and lives at least as long (call forget_window() when the window is
// destroyed).
class WindowPresenter {
public:
    explicit WindowPresenter(GtkWindow* window);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    void present(const ActivationToken& activation_token);
    // present() for a window whose un-minimise was just asked for: it runs
    // once the display server reports the window restored (X11 reports it
    // only after the request's main-loop turn). Should that not happen
    // within 2 s (the desktop kept it minimised), the
    // launch's startup notification is ended and the window asks for
    // attention instead.
    void present_once_restored(const ActivationToken& activation_token);
    // The window is being destroyed: nothing is checked on it any more.
    void forget_window();

private:
    void active_changed(GParamSpec* property);

    GtkWindow* m_window;
    // Set when the window becomes active after a present: the user got it,
    // even if they have already moved on by the time the check runs (asking
    // for attention then would pull them back).
    bool m_activated_since_present = false;
    Timer m_attention_check;
};

}  // namespace tovaru::shell::gtk
