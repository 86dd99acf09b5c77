#include "shell/web/gtk/command_scheme.h"

#include <libsoup/soup.h>

#include <cstring>

#include "shell/glib/gobject_ptr.h"
#include "shell/web/caller_origin.h"
#include "shell/web/gtk/scheme_response.h"
#include "shell/web/gtk/view_callbacks.h"

namespace tovaru::shell::gtk {

namespace {

// Command arguments are small records; a body past this is not a call we
// make, and reading it whole would only cost memory.
constexpr gsize kMaxBodyBytes = 1 << 20;

std::optional<std::string> read_body(WebKitURISchemeRequest* request) {
    GObjectPtr<GInputStream> stream(webkit_uri_scheme_request_get_http_body(request));
    if (!stream) return std::string();
    std::string body;
    char chunk[16384];
    while (true) {
        GError* raw_error = nullptr;
        gssize got = g_input_stream_read(stream.get(), chunk, sizeof chunk, nullptr, &raw_error);
        GErrorPtr error(raw_error);
        if (got < 0) return std::nullopt;
        if (got == 0) return body;
        if (body.size() + static_cast<gsize>(got) > kMaxBodyBytes) return std::nullopt;
        body.append(chunk, static_cast<size_t>(got));
    }
}

std::optional<std::string> header(WebKitURISchemeRequest* request, const char* name) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    if (!headers) return std::nullopt;
    const char* value = soup_message_headers_get_one(headers, name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// The command is the one path segment, percent-decoded.
std::optional<std::string> command_name(WebKitURISchemeRequest* request) {
    const gchar* path = webkit_uri_scheme_request_get_path(request);
    if (!path || path[0] != '/' || path[1] == '\0') return std::nullopt;
    GCharPtr decoded(g_uri_unescape_string(path + 1, "/"));
    if (!decoded) return std::nullopt;
    return std::string(decoded.get());
}

nlohmann::json rejection(const std::string& message) { return {{"ok", false}, {"error", message}}; }

nlohmann::json dispatch(WebKitURISchemeRequest* request, const CommandBridge& bridge,
                        const std::optional<std::string>& origin) {
    const gchar* method = webkit_uri_scheme_request_get_http_method(request);
    if (!method || std::strcmp(method, "POST") != 0) return rejection("commands must be sent with POST");
    auto name = command_name(request);
    if (!name) return rejection("no command named");

    // The Origin header is set by the engine to the origin of the document
    // that made the fetch, frames included, and page script cannot set it;
    // it is the one trustworthy statement of who is calling.
    auto caller = caller_origin_from_header(origin);
    const ViewCallbacks* callbacks = callbacks_of(webkit_uri_scheme_request_get_web_view(request));
    if (!caller || !callbacks || !bridge.authority || !bridge.authority->allows(*name, callbacks->label, *caller)) {
        return rejection("command " + *name + " is not allowed here");
    }

    auto body = read_body(request);
    if (!body) return rejection("the arguments of " + *name + " could not be read");
    auto args = nlohmann::json::parse(*body, nullptr, /*allow_exceptions=*/false);
    if (args.is_discarded()) return rejection("the arguments of " + *name + " are not valid JSON");
    if (!bridge.handler) return rejection("unknown command " + *name);

    // No exception may unwind into the engine's callback.
    try {
        auto result = bridge.handler(
            CommandCall{*name, std::move(args), bridge.app, bridge.app->window(callbacks->label)});
        if (!result) return rejection("unknown command " + *name);
        if (auto* refused = std::get_if<CommandRejection>(&*result)) return rejection(refused->message);
        return {{"ok", true}, {"value", std::get<nlohmann::json>(*result)}};
    } catch (const std::exception&) {
        return rejection("command " + *name + " failed");
    } catch (...) {
        return rejection("command " + *name + " failed");
    }
}

}  // namespace

void serve_command(WebKitURISchemeRequest* request, const CommandBridge& bridge) {
    auto origin = header(request, "Origin");
    SchemeResponse response{200, "application/json", {}, {}};
    try {
        response.body =
            dispatch(request, bridge, origin).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (...) {
        response.body = R"({"ok":false,"error":"command failed"})";
    }
    // The answer is readable only by the document that asked: the header
    // echoes its own origin, never a wildcard.
    if (origin) response.headers.emplace_back("Access-Control-Allow-Origin", *origin);
    finish_scheme_request(request, std::move(response));
}

}  // namespace tovaru::shell::gtk
