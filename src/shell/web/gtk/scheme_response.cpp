/*
 * Turns a response held in memory into a stream-backed WebKit response and finishes the request
 * with it.
 */
#include "shell/web/gtk/scheme_response.h"

#include <libsoup/soup.h>

#include "shell/glib/gobject_ptr.h"

namespace tovaru::shell::gtk {

void finish_scheme_request(WebKitURISchemeRequest* request, SchemeResponse response) {
    // Taken before the move below, which leaves the body's length unspecified.
    const gsize size = response.body.size();
    // The bytes object owns this string and deletes it with its last reference, so the stream can
    // still be read after this function has returned.
    auto* copy = new std::string(std::move(response.body));
    GBytesPtr bytes(g_bytes_new_with_free_func(
        copy->data(), copy->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, copy));
    auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    auto answer = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    webkit_uri_scheme_response_set_status(answer.get(), response.status, nullptr);
    webkit_uri_scheme_response_set_content_type(answer.get(), response.content_type.c_str());
    if (!response.headers.empty()) {
        SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        for (const auto& [name, value] : response.headers) {
            // Append keeps repeated names: two entries with the same name stay two headers, where
            // a replace would keep only the last.
            soup_message_headers_append(headers, name.c_str(), value.c_str());
        }
        webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes ownership
    }
    webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

}  // namespace tovaru::shell::gtk
