#include "navigation/sign_in/browser_sign_in.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/fatal.h"
#include "common/home_origin.h"
#include "navigation/sign_in/detached_thread.h"
#include "navigation/sign_in/loopback_listener.h"
#include "navigation/sign_in/pkce.h"
#include "navigation/sign_in/sign_in_receiver.h"

namespace tovaru {
namespace {

// What an attempt holds between opening the browser and the launch's outcome.
struct PendingAttempt {
    shell::AppHandlePtr app;
    std::string verifier;
    UniqueFd socket;
};

}  // namespace

ProviderHint provider_hint(const Url& sign_in_start) {
    for (const auto& [name, value] : sign_in_start.query_pairs()) {
        if (name != "provider") continue;
        return value == "microsoft" ? ProviderHint::microsoft : ProviderHint::none;
    }
    return ProviderHint::none;
}

std::string sign_in_page_url(std::string_view challenge, std::uint16_t port, ProviderHint hint) {
    std::vector<std::pair<std::string, std::string>> query = {
        {"ch", std::string(challenge)},
        {"port", std::to_string(port)},
    };
    if (hint == ProviderHint::microsoft) query.emplace_back("provider", "microsoft");
    // The home origin is a checked constant of the build, so this join
    // cannot fail unless the build itself is broken.
    auto url = home_origin().join("/desktop-login?" + form_urlencode(query));
    if (!url) fatal("cannot form the sign-in page URL");
    return url->str();
}

void start_browser_sign_in(const shell::AppHandlePtr& app, const Url& sign_in_start) {
    if (!app) return;
    ProviderHint hint = provider_hint(sign_in_start);
    shell::AppHandlePtr receiver_app = app;

    // Listening before the browser opens: a callback that arrives before the
    // receiver thread runs waits in the backlog.
    auto listener = open_loopback_listener();
    if (!listener) return;

    std::string verifier = make_verifier();
    std::string page = sign_in_page_url(challenge_for(verifier), listener->port, hint);

    // The receiver starts once the browser has been launched: a callback that
    // arrives sooner waits in the listener's backlog. If no browser can be
    // launched nobody can ever call back, so the listener is closed at once
    // (it goes with the attempt) rather than kept for the receiver's
    // lifetime.
    auto attempt = std::make_shared<PendingAttempt>(
        PendingAttempt{std::move(receiver_app), std::move(verifier), std::move(listener->socket)});
    app->opener().open_url(page, [attempt](shell::OpenResult result) {
        if (result != shell::OpenResult::opened) {
            std::fputs("tovaru: sign-in abandoned: no browser could be opened\n", stderr);
            attempt->socket.reset();
            attempt->verifier.clear();
            attempt->app.reset();
            return;
        }
        spawn_detached([app = std::move(attempt->app), verifier = std::move(attempt->verifier),
                        socket = std::move(attempt->socket)]() mutable {
            run_sign_in_receiver(std::move(app), std::move(verifier), std::move(socket));
        });
    });
}

}  // namespace tovaru
