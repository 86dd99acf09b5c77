#pragma once

#include <string>
#include <string_view>

namespace tovaru {

// The two answers the sign-in receiver ever gives a browser.

// Everything that is not an acceptable callback: an empty 404, one write.
inline constexpr std::string_view kNotFoundResponse =
    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// The bilingual "signed in, go back to the app" page shown in the browser
// tab after a good callback. One line of UTF-8 HTML, 766 bytes.
std::string_view finish_page();

// The head of the 200 response that carries finish_page(); the page follows
// in a second write.
std::string finish_response_head();

// The bilingual page shown in a tab whose sign-in newer attempts replaced:
// go on in the tab opened last, or sign in again from the app.
std::string_view moved_on_page();

// The head of a 200 response that carries `page`.
std::string page_response_head(std::string_view page);

}  // namespace tovaru
