#include "navigation/navigation_policy.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "navigation/held_back_offer.h"
#include "navigation/sign_in/browser_sign_in.h"
#include "service/home_origin.h"
#include "service/navigate_home_path.h"
#include "shell/api/names.h"

namespace tovaru {
namespace {

constexpr std::string_view kFigmaEmbedHost = "embed.figma.com";
constexpr std::string_view kFigmaWebHost = "www.figma.com";
constexpr std::string_view kFigmaEmbedPathPrefix = "/embed";

constexpr std::array<std::string_view, 4> kLandingPaths = {"/", "/en", "/en/", "/index.html"};
constexpr std::string_view kSignInStartPath = "/api/auth/quendo/start";
constexpr std::array<std::string_view, 6> kInAppPaths = {
    "/app", "/app.html", "/desktop-finish", "/desktop-finish.html", "/mock", "/mock.html"};
constexpr std::string_view kInAppPrefix = "/api/";

// The only schemes handed to the desktop. Any other scheme names whatever
// application registered for it (help viewers, file-share mounts, remote
// shells, games' own launch links), and a page or any frame inside it could
// start them over and over, with no user action, together with a file it
// has just saved into Downloads. Web pages, mail and phone numbers open in
// applications made to receive addresses from the web.
constexpr std::array<std::string_view, 4> kDesktopSchemes = {"http", "https", "mailto", "tel"};

bool is_one_of(std::string_view value, const auto& set) {
    for (std::string_view member : set)
        if (value == member) return true;
    return false;
}

bool is_figma_view(const Url& url) {
    if (url.scheme() != "https") return false;
    if (url.host() == kFigmaEmbedHost) return true;
    return url.host() == kFigmaWebHost && url.path().starts_with(kFigmaEmbedPathPrefix);
}

// Paths of the home origin. The path is compared as the engine wrote it,
// escapes and all, case-sensitively: "/%61pp" is not "/app" and
// "/api/auth/quendo/star%74" starts no sign-in. The sign-in start is checked
// before the "/api/" prefix that also covers it: it must never load in the
// window.
NavigationOutcome classify_home_path(std::string_view path) {
    if (is_one_of(path, kLandingPaths)) return NavigationOutcome::redirect_to_app;
    if (path == kSignInStartPath) return NavigationOutcome::start_sign_in;
    if (is_one_of(path, kInAppPaths)) return NavigationOutcome::allow;
    if (path.starts_with(kInAppPrefix)) return NavigationOutcome::allow;
    return NavigationOutcome::open_outside;
}

NavigationOutcome outside(const Url& url) {
    return is_one_of(url.scheme(), kDesktopSchemes) ? NavigationOutcome::open_outside
                                                    : NavigationOutcome::refuse;
}

// Only a request the user's own input stands behind leaves the window or
// starts a sign-in in the browser (the shell tells which, see
// shell/consent/user_consent.h). Without this any page or frame, a third
// party's among them, could push pages into the browser as it pleases.
bool needs_consent(NavigationOutcome outcome) {
    return outcome == NavigationOutcome::open_outside || outcome == NavigationOutcome::start_sign_in;
}

}  // namespace

NavigationOutcome classify_navigation(const Url& url) {
    const std::string& scheme = url.scheme();
    const bool home = url.same_origin(home_origin());

    // How the rows map onto our shell. It serves its embedded pages under the
    // scheme "tovaru" and no http(s) host, receives page commands as fetch
    // requests to the scheme "tovaru-ipc" (which never reach this callback),
    // and has no scheme for local files. So only "tovaru" is allowed as a
    // shell name. An http(s) "localhost" is not ours: allowing it would let
    // any local server into the window. "file" is not ours either: local
    // files never load in the window, and are never handed to the desktop
    // (a page could first save a file into Downloads, which needs no
    // confirmation, and then have it opened).
    if (scheme == "data" || scheme == "blob") return NavigationOutcome::allow;
    if (scheme == "http") {
        // The home origin is https, so this only matters for a build whose
        // origin is not; kept so the rule reads the same for both.
        if (home) return classify_home_path(url.path());
        return NavigationOutcome::open_outside;
    }
    if (scheme == shell::kAssetScheme || scheme == "about") return NavigationOutcome::allow;
    if (is_figma_view(url)) return NavigationOutcome::allow;
    if (home) return classify_home_path(url.path());
    return outside(url);
}

bool opens_in_browser(const Url& url) {
    return (url.scheme() == "https" || url.scheme() == "http") &&
           classify_navigation(url) == NavigationOutcome::open_outside;
}


NavigationPolicy::NavigationPolicy(shell::AppHandlePtr app, RedirectLoopGuard::Now now, Log log, Language language)
    : m_app(std::move(app)),
      m_redirects(now),
      m_log(std::move(log)),
      m_refused_schemes(m_log),
      m_language(language),
      m_now(std::move(now)) {}

void NavigationPolicy::log_to_stderr(std::string_view line) {
    std::fprintf(stderr, "tovaru: %.*s\n", static_cast<int>(line.size()), line.data());
}

bool NavigationPolicy::decide_navigation(const shell::NavigationRequest& request) {
    NavigationOutcome outcome = classify_navigation(request.url);
    if (!may_leave(outcome, request)) return false;
    return carry_out(outcome, request);
}

shell::NewWindowVerdict NavigationPolicy::decide_new_window(const shell::NavigationRequest& request) {
    const Url& url = request.url;
    NavigationOutcome outcome = classify_navigation(url);
    if (outcome == NavigationOutcome::allow) {
        // Only the service's own pages and the start page may take the
        // window's place. A Figma view is a page of its own, for the browser.
        // data:, blob: and about: from a new-window request would put
        // content of the requester's making over the service's page (and
        // window.open() with no URL would blank it), so they open nowhere.
        if (is_figma_view(url)) {
            outcome = NavigationOutcome::open_outside;
        } else {
            // A blob: URL shares its creator's origin, but is still content
            // of the requester's making.
            bool service_page = url.has_tuple_origin() && url.same_origin(home_origin());
            bool start_page = url.scheme() == shell::kAssetScheme;
            return service_page || start_page ? shell::NewWindowVerdict::load_in_window
                                              : shell::NewWindowVerdict::cancel;
        }
    }
    if (may_leave(outcome, request)) carry_out(outcome, request);
    return shell::NewWindowVerdict::cancel;
}

bool NavigationPolicy::may_leave(NavigationOutcome outcome, const shell::NavigationRequest& request) {
    if (!needs_consent(outcome)) return true;
    switch (request.ask_consent()) {
        case shell::ConsentVerdict::act:
            return true;
        case shell::ConsentVerdict::offer:
            // What the page asked for is not lost: the user's press on the
            // offer is the input it lacked.
            offer_held_back(m_app, request.url, outcome, m_language);
            return false;
        case shell::ConsentVerdict::drop:
            // The second click of a double-click on what has just opened.
            return false;
    }
    return false;
}

bool NavigationPolicy::carry_out(NavigationOutcome outcome, const shell::NavigationRequest& request) {
    switch (outcome) {
        case NavigationOutcome::allow:
            return true;
        case NavigationOutcome::open_outside:
            // The URL exactly as the engine gave it. Silent on failure: a
            // desktop with no handler for the scheme simply opens nothing.
            if (m_app) m_app->opener().open_url(request.url.original(), {});
            return false;
        case NavigationOutcome::redirect_to_app:
            if (!m_redirects.admit()) {
                // The window stays where it is; a loop has nowhere to go.
                if (!m_loop_logged) m_log("stopped a redirect loop between a landing page and /app");
                m_loop_logged = true;
                report_redirect_loop();
                return false;
            }
            m_loop_logged = false;
            // The window is never asked to navigate from inside its own
            // navigation callback: the request is made on the main loop
            // once this callback has returned.
            // Held weakly: the task must not keep the application alive.
            m_app->post_task([weak = std::weak_ptr<shell::AppHandle>(m_app)] {
                if (auto app = weak.lock()) navigate_home_path(app, "/app");
            });
            return false;
        case NavigationOutcome::start_sign_in:
            start_browser_sign_in(m_app, request.url, m_language);
            return false;
        case NavigationOutcome::refuse:
            m_refused_schemes.note(request.url.scheme());
            return false;
    }
    return false;
}

void NavigationPolicy::report_redirect_loop() {
    // A cut loop stops there (the window stays where it is), so whatever
    // runs into the guard later comes from the user, who tried again, and is
    // told again. Within a second it is the same burst, and the bar (and a
    // screen reader reading it out) is left alone.
    const auto now = m_now();
    if (!m_app || (m_loop_reported_at && now - *m_loop_reported_at < std::chrono::seconds(1))) return;
    m_loop_reported_at = now;
    const MessageTexts& texts = message_texts(m_language);
    std::weak_ptr<shell::AppHandle> weak_app = m_app;
    shell::MessageAction try_again{texts.try_again, [weak_app] {
                                       if (auto app = weak_app.lock()) navigate_home_path(app, "/app");
                                   }};
    shell::MessageAction open_outside{texts.open_in_browser, [weak_app] {
                                          if (auto app = weak_app.lock()) app->opener().open_url(home_origin().str());
                                      }};
    show_in_main_window(m_app, {shell::MessageKind::warning, texts.redirect_loop, {try_again, open_outside}});
}

}  // namespace tovaru
