/*
 * Builds the HTML pages shown in the sign-in tab and the 200 response heads that go before them.
 * Both pages are filled into one template on first use and kept until the process ends, and a head
 * takes its length from the page it is given, so that same page must follow it unchanged.
 */
#include "navigation/sign_in/callback_responses.h"

namespace tovaru {

namespace {

// One card in the page's middle: a Japanese heading and sentence, and the
// English sentence under them. The pages are fixed texts of ours; nothing
// of the request goes into them.
std::string bilingual_page(std::string_view heading, std::string_view japanese, std::string_view english) {
    std::string page =
        "<!doctype html><html lang=\"ja\"><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width\"><title>Tovaru</title>"
        "<body style=\"font-family:system-ui,sans-serif;background:#f3f4f7;color:#1d2433;display:grid;"
        "place-items:center;min-height:90vh;margin:0\">"
        "<div style=\"background:#fff;border-radius:16px;padding:32px 36px;max-width:440px;"
        "box-shadow:0 8px 30px rgba(0,0,0,.08)\">"
        "<h1 style=\"font-size:22px;margin:0 0 12px\">";
    // The three texts go in unescaped, so a "<" or "&" in them would be read as markup.
    page += heading;
    page += "</h1><p style=\"font-size:16px;line-height:1.7;margin:0\">";
    page += japanese;
    page += "</p><p style=\"font-size:14px;line-height:1.7;color:#5b6475;margin:16px 0 0\">";
    page += english;
    page += "</p></div></body></html>";
    return page;
}

}  // namespace

std::string_view finish_page() {
    // Static because the returned view points into this string; a plain local would leave it
    // dangling. Initialisation happens once, even if threads race to the first call.
    static const std::string page = bilingual_page(
        "ログインできました", "Tovaru のアプリに戻ってください。このタブは閉じてかまいません。",
        "Signed in. Please return to the Tovaru app. You can close this tab.");
    return page;
}

std::string_view moved_on_page() {
    static const std::string page = bilingual_page(
        "新しいログインに切り替わりました",
        "このタブのログインは、あとから始めたログインに置き換えられました。最後に開いたログインのタブで続ける"
        "か、"
        "Tovaru のアプリからもう一度ログインしてください。",
        "This sign-in was replaced by one started later. Please go on in the sign-in tab opened last, "
        "or sign in again from the Tovaru app.");
    return page;
}

std::string page_response_head(std::string_view page) {
    // Content-Length counts bytes, as size() does, not characters: the nine-character heading
    // "ログインできました" adds 27 in UTF-8. The closing empty line separates head from body.
    return "HTTP/1.1 200 OK\r\n"
           "Content-Type: text/html; charset=utf-8\r\n"
           "Content-Length: " +
           std::to_string(page.size()) +
           "\r\n"
           "Cache-Control: no-store\r\n"
           "Connection: close\r\n"
           "\r\n";
}

std::string finish_response_head() { return page_response_head(finish_page()); }

}  // namespace tovaru
