#pragma once

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>

#include "navigation/redirect_loop_guard.h"
#include "navigation/refused_scheme_log.h"
#include "navigation/messages/window_messages.h"
#include "shell/api/app_handle.h"
#include "shell/api/window_options.h"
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

// The decision by the URL alone, without acting on it. Query and fragment
// never matter. Only http, https, mailto and tel are ever handed to the
// desktop; every other scheme that would leave the window is refused.
NavigationOutcome classify_navigation(const Url& url);

// Whether a web link leads out of the window into the browser, by the same
// classification: the context menu offers "Open in Browser" for exactly the
// http(s) links that a click would open there.
bool opens_in_browser(const Url& url);

// The main window's navigation and new-window callbacks. Runs on the main
// thread. Every outcome other than allow is set going (the browser opened,
// the redirect thread or the sign-in started) before the request is
// cancelled. What the user would otherwise miss is said in the window's
// message bar: a destination held back for want of a click is offered there,
// and a redirect loop that was cut is reported with a way to try again.
class NavigationPolicy {
public:
    // Receives one line, without a newline, for the log on standard error.
    using Log = std::function<void(std::string_view)>;

    explicit NavigationPolicy(shell::AppHandlePtr app,
                              RedirectLoopGuard::Now now = RedirectLoopGuard::Clock::now,
                              Log log = log_to_stderr,
                              Language language = Language::japanese);

    // For the top-level page and frames alike: true lets the request load.
    bool decide_navigation(const shell::NavigationRequest& request);

    // Requests for a new window (target=_blank, window.open). No second
    // window is ever made: the service's in-app pages and the start page
    // load in the main window, a Figma view opens in the browser, data:,
    // blob: and about: are cancelled, and everything else is handled as a
    // navigation would be.
    shell::NewWindowVerdict decide_new_window(const shell::NavigationRequest& request);

    static void log_to_stderr(std::string_view line);

private:
    bool carry_out(NavigationOutcome outcome, const shell::NavigationRequest& request);
    // Whether a request that leaves the window goes ahead; what does not is
    // offered in the message bar, or dropped when it repeats a double-click.
    bool may_leave(NavigationOutcome outcome, const shell::NavigationRequest& request);
    void report_redirect_loop();

    shell::AppHandlePtr m_app;
    RedirectLoopGuard m_redirects;
    Log m_log;
    RefusedSchemeLog m_refused_schemes;
    Language m_language;
    RedirectLoopGuard::Now m_now;
    bool m_loop_logged = false;
    std::optional<RedirectLoopGuard::Clock::time_point> m_loop_reported_at;
};

}  // namespace tovaru
