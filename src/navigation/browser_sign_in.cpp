#include "navigation/browser_sign_in.h"

#include <string>
#include <utility>
#include <vector>

#include "common/fatal.h"
#include "common/home_origin.h"
#include "navigation/detached_thread.h"
#include "navigation/loopback_listener.h"
#include "navigation/pkce.h"
#include "navigation/sign_in_receiver.h"

namespace tovaru {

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

    // Our opener is asynchronous and reports no result, so a browser that
    // fails to open cannot be told apart from one that opens. The receiver
    // then simply waits out its lifetime and closes the listener.
    app->opener().open_url(page);

    spawn_detached([app = std::move(receiver_app), verifier = std::move(verifier),
                    socket = std::move(listener->socket)]() mutable {
        run_sign_in_receiver(std::move(app), std::move(verifier), std::move(socket));
    });
}

}  // namespace tovaru
