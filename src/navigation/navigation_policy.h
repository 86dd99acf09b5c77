#pragma once

#include "shell/app_handle.h"
#include "shell/window_spec.h"
#include "url/url.h"

namespace tovaru {

// What becomes of a request to show a URL in the main window.
enum class NavigationOutcome {
    allow,            // load it in the window
    open_outside,     // hand it to the desktop's default application
    redirect_to_app,  // a landing page of the service: go to "/app" instead
    start_sign_in,    // the service's sign-in start: sign in in the browser
    refuse,           // cancelled, and nothing else happens
};

// The decision alone, without acting on it. Query and fragment never matter.
NavigationOutcome classify_navigation(const Url& url);

// The main window's navigation callback, for the top-level page and frames
// alike: true lets the request load. Every other outcome is set going (the
// browser opened, the redirect thread or the sign-in started) before false is
// returned. Runs on the main thread.
bool decide_navigation(const shell::AppHandlePtr& app, const Url& url);

// Requests for a new window (target=_blank, window.open). No second window is
// ever made: what the policy keeps in the window loads in the main window,
// everything else is handled as decide_navigation handles it.
shell::NewWindowVerdict decide_new_window(const shell::AppHandlePtr& app, const Url& url);

}  // namespace tovaru
