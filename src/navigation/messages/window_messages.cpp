/*
 * Supplies the wording of the navigation messages and the last step that puts them on screen. A
 * caller picks a text table by language, fills the "{}" of the held-back text with the
 * destination's name, builds a message from the two and passes it on to the main window. The only
 * state is the pair of constant tables.
 */
#include "navigation/messages/window_messages.h"

#include "navigation/messages/host_display_name.h"
#include "shell/api/names.h"

namespace tovaru {

// Both tables are built on the first call and never change, so callers may keep the reference. Any
// value other than japanese gets English.
const MessageTexts& message_texts(Language language) {
    static const MessageTexts japanese{
        .language = Language::japanese,
        .held_back_link = "このページが{}を開こうとしています。",
        .mail = "メール",
        .phone = "電話",
        .open_in_browser = "ブラウザで開く",
        .open = "開く",
        .held_back_sign_in = "このページがログインを始めようとしています。ログインはブラウザで行います。",
        .sign_in = "ログイン",
        .no_browser = "ログインのためのブラウザを開けませんでした。ログイン用のリンクをコピーして、"
                      "お使いのブラウザで開いてください。",
        .copy_link = "リンクをコピー",
        .try_again = "再試行",
        .link_copied = "ログイン用のリンクをコピーしました。15 分以内にブラウザで開いてログインしてください。",
        .sign_in_not_started = "ログインを開始できませんでした。",
        .redirect_loop = "サービスがリダイレクトを繰り返しているため、ページを開けませんでした。",
    };
    static const MessageTexts english{
        .language = Language::english,
        .held_back_link = "This page wants to open {}.",
        .mail = "mail",
        .phone = "phone",
        .open_in_browser = "Open in Browser",
        .open = "Open",
        .held_back_sign_in = "This page wants to sign you in. Signing in happens in your browser.",
        .sign_in = "Sign In",
        .no_browser = "No browser could be opened to sign in. Copy the sign-in link and open it in "
                      "any browser.",
        .copy_link = "Copy Link",
        .try_again = "Try Again",
        .link_copied = "Sign-in link copied. Open it in a browser within 15 minutes to sign in.",
        .sign_in_not_started = "Signing in could not be started.",
        .redirect_loop = "The service keeps redirecting, so the page could not be opened.",
    };
    return language == Language::japanese ? japanese : english;
}

std::string destination_name(const Url& url, Language language) {
    const std::string& scheme = url.scheme();
    if (scheme == "http" || scheme == "https") return host_display_name(url);
    if (scheme == "mailto") return message_texts(language).mail;
    if (scheme == "tel") return message_texts(language).phone;
    // offer_held_back shows no message for an empty name, so a scheme newly handed to the desktop
    // needs a name here too.
    return {};
}

void show_in_main_window(const shell::AppHandlePtr& app, shell::WindowMessage message) {
    if (!app) return;
    // Looked up on each call; without a window the message is dropped, not queued.
    if (auto window = app->window(shell::kMainLabel)) window->show_message(std::move(message));
}

}  // namespace tovaru
