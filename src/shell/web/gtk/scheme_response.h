#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

namespace tovaru::shell::gtk {

struct SchemeResponse {
    int status = 200;
    std::string content_type;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Answers a custom-scheme request with a complete HTTP-like response.
void finish_scheme_request(WebKitURISchemeRequest* request, SchemeResponse response);

}  // namespace tovaru::shell::gtk
