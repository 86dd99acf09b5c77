#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovaru {

// An absolute URL in the shape the web engine hands us, with the few WHATWG
// rules the app relies on applied on top of GLib's RFC 3986 parser:
// lower-case scheme and (for http/https) host, the default port elided,
// dot segments removed, an empty path of http/https read as "/", a "%" that
// starts no escape kept as a literal "%" (written "%25").
// It is deliberately not a general WHATWG parser. Percent escapes in the
// path, query and fragment stay exactly as written ("/%61pp" is not "/app"),
// as WHATWG keeps them; only dot segments written as "%2e" count as dots.
class Url {
public:
    static std::optional<Url> parse(std::string_view text);

    // Standard reference resolution against this URL ("/x#y" replaces path,
    // query and fragment).
    std::optional<Url> join(std::string_view reference) const;

    const std::string& scheme() const { return m_scheme; }
    // "user:password" as written, empty when there is none.
    const std::string& userinfo() const { return m_userinfo; }
    // Empty when the URL has no authority (mailto:, about:, data:).
    const std::string& host() const { return m_host; }
    // The port as written, with the scheme's default elided.
    std::optional<int> port() const { return m_port; }
    // The written port, else the scheme's default, else nullopt.
    std::optional<int> effective_port() const;
    // Percent-encoded, as written.
    const std::string& path() const { return m_path; }
    const std::optional<std::string>& query() const { return m_query; }
    const std::optional<std::string>& fragment() const { return m_fragment; }

    std::string str() const;
    // The text this URL was parsed from, byte for byte. What the engine asked
    // for is handed on in this form, never in a re-serialisation.
    const std::string& original() const { return m_original; }

    // True for the schemes whose origin is a (scheme, host, port) tuple.
    bool has_tuple_origin() const;
    // WHATWG same-origin: equal tuples; a blob URL has the origin of the URL
    // inside it; opaque origins equal nothing.
    bool same_origin(const Url& other) const;
    // "scheme://host[:port]" with the default port left out, or "null".
    std::string origin_text() const;

    // The query read as application/x-www-form-urlencoded pairs, in order.
    std::vector<std::pair<std::string, std::string>> query_pairs() const;

private:
    std::string m_scheme;
    std::string m_userinfo;
    // "scheme://" was written, even with an empty host ("file:///tmp/x").
    bool m_has_authority = false;
    std::string m_host;
    std::optional<int> m_port;
    std::string m_path;
    std::optional<std::string> m_query;
    std::optional<std::string> m_fragment;
    std::string m_original;
};

std::optional<int> default_port(std::string_view scheme);

// application/x-www-form-urlencoded: "+" is a space, percent escapes decoded
// bytewise (a stray "%" stays as it is).
std::vector<std::pair<std::string, std::string>> parse_form_urlencoded(std::string_view text);
std::string form_urlencode(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace tovaru
