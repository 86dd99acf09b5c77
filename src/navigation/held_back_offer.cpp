#include "navigation/held_back_offer.h"

#include <memory>

#include "navigation/sign_in/browser_sign_in.h"

namespace tovaru {
namespace {

std::string with_destination(const std::string& text, const std::string& destination) {
    std::string result = text;
    // Fills the first "{}" only; a text without one comes back unchanged.
    if (auto at = result.find("{}"); at != std::string::npos) result.replace(at, 2, destination);
    return result;
}

}  // namespace

bool offer_held_back(const shell::AppHandlePtr& app, const Url& url, NavigationOutcome outcome,
                     Language language) {
    if (!app) return false;
    const MessageTexts& texts = message_texts(language);
    // The bar lives in the window, which the app owns: its buttons hold the
    // app weakly, so a message never keeps the app alive.
    std::weak_ptr<shell::AppHandle> weak_app = app;
    shell::WindowMessage message;
    // The latest offer is the one that counts; an earlier question of
    // another topic waits behind it.
    message.topic = "held-back";
    if (outcome == NavigationOutcome::start_sign_in) {
        message.text = texts.held_back_sign_in;
        message.actions.push_back({texts.sign_in, [weak_app, url, language] {
                                       if (auto app = weak_app.lock()) start_browser_sign_in(app, url, language);
                                   }});
    } else if (outcome == NavigationOutcome::open_outside) {
        const std::string destination = destination_name(url, language);
        if (destination.empty()) return false;
        const bool web = url.scheme() == "http" || url.scheme() == "https";
        message.text = with_destination(texts.held_back_link, destination);
        message.actions.push_back({web ? texts.open_in_browser : texts.open, [weak_app, target = url.original()] {
                                       if (auto app = weak_app.lock()) app->opener().open_url(target);
                                   }});
    } else {
        return false;
    }
    show_in_main_window(app, std::move(message));
    return true;
}

}  // namespace tovaru
