#pragma once

#include <optional>
#include <string>

#include "shell/api/activation_token.h"
#include "shell/api/window_message.h"

namespace tovaru::shell {

// A window of the shell with its one web view. Every method may be called
// from any thread: requests made off the main thread are posted to it in call
// order and do not wait; queries made off the main thread are posted and
// awaited, and answered inline on the main thread (never posted and awaited
// there, which would deadlock).
class Window {
public:
    virtual ~Window() = default;

    virtual std::string label() const = 0;

    // Requests. Failures are swallowed: the callers treat them as best effort.
    virtual void navigate(const std::string& url) = 0;
    virtual void unminimize() = 0;
    virtual void show() = 0;
    // Gives the window the keyboard focus and brings it to the front, with
    // the desktop's activation token when there is one (empty: none). Where
    // the desktop does not let the window forward, it is marked as needing
    // the user's attention instead, so the request is never lost silently.
    // A hidden window, or a minimised one that unminimize() was not asked
    // to restore just before, is left alone.
    virtual void focus(const ActivationToken& activation_token) = 0;
    // Shows a message in the window's message bar, in place of the one it
    // shows (the latest news is what the user can act on). Never takes the
    // keyboard focus from the page.
    virtual void show_message(WindowMessage message) = 0;
    // Has screen readers say the text once, as an alert of the window,
    // without showing anything or moving the keyboard focus.
    virtual void announce(const std::string& text) = 0;

    // Queries. nullopt when the answer cannot be had (window gone).
    virtual std::optional<bool> is_focused() = 0;
    virtual std::optional<bool> is_minimized() = 0;
    virtual std::optional<std::string> current_url() = 0;
};

}  // namespace tovaru::shell
