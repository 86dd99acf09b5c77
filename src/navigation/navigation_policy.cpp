#include "navigation/navigation_policy.h"

#include <array>
#include <string_view>

#include "common/home_origin.h"
#include "navigation/browser_sign_in.h"
#include "navigation/detached_thread.h"
#include "navigation/navigate_home_path.h"
#include "shell/names.h"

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

bool is_one_of(std::string_view value, const auto& set) {
    for (std::string_view member : set)
        if (value == member) return true;
    return false;
}

// Paths of the home origin. The path is compared in its parsed,
// percent-encoded form, case-sensitively. The sign-in start is checked before
// the "/api/" prefix that also covers it: it must never load in the window.
NavigationOutcome classify_home_path(std::string_view path) {
    if (is_one_of(path, kLandingPaths)) return NavigationOutcome::redirect_to_app;
    if (path == kSignInStartPath) return NavigationOutcome::start_sign_in;
    if (is_one_of(path, kInAppPaths)) return NavigationOutcome::allow;
    if (path.starts_with(kInAppPrefix)) return NavigationOutcome::allow;
    return NavigationOutcome::open_outside;
}

void redirect_to_app(const shell::AppHandlePtr& app) {
    // The window is never asked to navigate from inside its own navigation
    // callback; a short-lived thread makes the request, which the shell posts
    // back to the main thread once this callback has returned.
    spawn_detached([app] { navigate_home_path(app, "/app"); });
}

// Sets the outcome going. Returns true only for allow.
bool carry_out(NavigationOutcome outcome, const shell::AppHandlePtr& app, const Url& url) {
    switch (outcome) {
        case NavigationOutcome::allow:
            return true;
        case NavigationOutcome::open_outside:
            // Asynchronous and silent: a desktop with no handler for the
            // scheme simply opens nothing.
            if (app) app->opener().open_url(url.str());
            return false;
        case NavigationOutcome::redirect_to_app:
            redirect_to_app(app);
            return false;
        case NavigationOutcome::start_sign_in:
            start_browser_sign_in(app, url);
            return false;
        case NavigationOutcome::refuse:
            return false;
    }
    return false;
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
    // files never load in the window. Navigations to "tovaru-ipc" have no
    // legitimate use and are not allowed; like any unknown scheme they go to
    // the desktop, which has no handler for them.
    if (scheme == "data" || scheme == "blob") return NavigationOutcome::allow;
    if (scheme == "http") {
        // The home origin is https, so this only matters for a build whose
        // origin is not; kept so the rule reads the same for both.
        if (home) return classify_home_path(url.path());
        return NavigationOutcome::open_outside;
    }
    if (scheme == shell::kAssetScheme || scheme == "about") return NavigationOutcome::allow;
    if (scheme == "https") {
        if (url.host() == kFigmaEmbedHost) return NavigationOutcome::allow;
        if (url.host() == kFigmaWebHost && url.path().starts_with(kFigmaEmbedPathPrefix))
            return NavigationOutcome::allow;
    }
    if (home) return classify_home_path(url.path());
    // A local file is never handed to the desktop on a page's say-so: any
    // page or frame in the window could first save a file into Downloads
    // (downloads need no confirmation) and then have it opened by whatever
    // application the desktop runs for its type. Browsers refuse web content
    // local files for the same reason.
    if (scheme == "file") return NavigationOutcome::refuse;
    return NavigationOutcome::open_outside;
}

bool decide_navigation(const shell::AppHandlePtr& app, const Url& url) {
    return carry_out(classify_navigation(url), app, url);
}

shell::NewWindowVerdict decide_new_window(const shell::AppHandlePtr& app, const Url& url) {
    NavigationOutcome outcome = classify_navigation(url);
    // window.open() without a URL asks for about:blank, meant to be filled by
    // script in a window we never make. Loading it in the main window would
    // throw the user's page away for an empty one, so nothing loads.
    if (outcome == NavigationOutcome::allow && url.scheme() == "about")
        return shell::NewWindowVerdict::cancel;
    return carry_out(outcome, app, url) ? shell::NewWindowVerdict::load_in_window
                                        : shell::NewWindowVerdict::cancel;
}

}  // namespace tovaru
