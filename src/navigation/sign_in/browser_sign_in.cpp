#include "navigation/sign_in/browser_sign_in.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/fatal.h"
#include "navigation/sign_in/detached_thread.h"
#include "navigation/sign_in/loopback_listener.h"
#include "navigation/sign_in/pending_sign_ins.h"
#include "navigation/sign_in/pkce.h"
#include "navigation/sign_in/sign_in_receiver.h"
#include "service/home_origin.h"

namespace tovaru {
namespace {

// What an attempt holds between opening the browser and the launch's outcome.
struct PendingAttempt {
    shell::AppHandlePtr app;
    std::string verifier;
    UniqueFd socket;
    std::shared_ptr<ReceiverStop> stop;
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

namespace {

// Where an attempt's sign-in page goes.
enum class SignInLink { to_browser, to_clipboard };

void start_receiver(shell::AppHandlePtr app, std::string verifier, UniqueFd socket,
                    std::shared_ptr<ReceiverStop> stop) {
    // Ended before its browser reported back: nobody will ever be sent to
    // this port, so no thread is spent waiting on it.
    if (stop->requested()) return;
    spawn_detached([app = std::move(app), verifier = std::move(verifier), socket = std::move(socket),
                    stop = std::move(stop)]() mutable {
        run_sign_in_receiver(std::move(app), std::move(verifier), std::move(socket), std::move(stop));
    });
}

void start_sign_in(const shell::AppHandlePtr& app, const Url& sign_in_start, SignInLink link,
                   Language language);

// The bar's buttons hold the app weakly: the message lives in the window,
// which the app owns.
shell::MessageAction retry_action(const std::string& label, const shell::AppHandlePtr& app,
                                  const Url& sign_in_start, SignInLink link, Language language) {
    std::weak_ptr<shell::AppHandle> weak_app = app;
    return {label, [weak_app, sign_in_start, link, language] {
                if (auto app = weak_app.lock()) start_sign_in(app, sign_in_start, link, language);
            }};
}

void say_no_browser(const shell::AppHandlePtr& app, const Url& sign_in_start, Language language) {
    const MessageTexts& texts = message_texts(language);
    show_in_main_window(app, {shell::MessageKind::error,
                              texts.no_browser,
                              {retry_action(texts.copy_link, app, sign_in_start, SignInLink::to_clipboard, language),
                               retry_action(texts.try_again, app, sign_in_start, SignInLink::to_browser, language)}});
}

void start_sign_in(const shell::AppHandlePtr& app, const Url& sign_in_start, SignInLink link,
                   Language language) {
    if (!app) return;
    ProviderHint hint = provider_hint(sign_in_start);
    shell::AppHandlePtr receiver_app = app;

    // Listening before the browser opens: a callback that arrives before the
    // receiver thread runs waits in the backlog.
    auto listener = open_loopback_listener();
    if (!listener) {
        const MessageTexts& texts = message_texts(language);
        show_in_main_window(app, {shell::MessageKind::error,
                                  texts.sign_in_not_started,
                                  {retry_action(texts.try_again, app, sign_in_start, link, language)}});
        return;
    }

    std::string verifier = make_verifier();
    std::string page = sign_in_page_url(challenge_for(verifier), listener->port, hint);
    // One of the latest few attempts, any of which the user may complete;
    // an older one is retired now. Its new listener is open already, so
    // no two share a port.
    auto stop = add_pending_sign_in();

    if (link == SignInLink::to_clipboard) {
        // Nobody is launched, so nothing can fail before the user pastes:
        // the receiver waits from now on.
        app->clipboard().copy_text(page);
        start_receiver(std::move(receiver_app), std::move(verifier), std::move(listener->socket), std::move(stop));
        show_in_main_window(app, {shell::MessageKind::info, message_texts(language).link_copied, {}});
        return;
    }

    // The receiver starts once the browser has been launched: a callback that
    // arrives sooner waits in the listener's backlog. If no browser can be
    // launched nobody can ever call back, so the listener is closed at once
    // (it goes with the attempt) rather than kept for the receiver's
    // lifetime, and the window says so.
    auto attempt = std::make_shared<PendingAttempt>(
        PendingAttempt{std::move(receiver_app), std::move(verifier), std::move(listener->socket), std::move(stop)});
    app->opener().open_url(page, [attempt, sign_in_start, language](shell::OpenResult result) {
        if (result != shell::OpenResult::opened) {
            std::fputs("tovaru: sign-in abandoned: no browser could be opened\n", stderr);
            attempt->socket.reset();
            attempt->stop.reset();
            attempt->verifier.clear();
            auto app = std::move(attempt->app);
            say_no_browser(app, sign_in_start, language);
            return;
        }
        start_receiver(std::move(attempt->app), std::move(attempt->verifier), std::move(attempt->socket),
                       std::move(attempt->stop));
    });
}

}  // namespace

void start_browser_sign_in(const shell::AppHandlePtr& app, const Url& sign_in_start, Language language) {
    start_sign_in(app, sign_in_start, SignInLink::to_browser, language);
}

void copy_sign_in_link(const shell::AppHandlePtr& app, const Url& sign_in_start, Language language) {
    start_sign_in(app, sign_in_start, SignInLink::to_clipboard, language);
}

}  // namespace tovaru
