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

}  // namespace tovaru
