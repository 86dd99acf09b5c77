#include "url/url.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace tovaru {
namespace {

struct UriDeleter {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriDeleter>;

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// GLib decodes percent escapes in the host, so "a%2Fb" arrives as "a/b".
// A host holding a character that the URL's own syntax uses, a control or a
// space is not one (WHATWG refuses these too): written out again it would
// read back as another URL or not at all. ":" belongs only in an IP literal.
bool is_sound_host(const std::string& host) {
    for (unsigned char c : host) {
        if (c <= 0x20 || c == 0x7f) return false;
        if (std::string_view("#/<>?@[\\]^|%").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    }
    return host.find(':') == std::string::npos || g_hostname_is_ip_address(host.c_str());
}

bool is_special(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp";
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string form_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
                   hex_value(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// GLib refuses a "%" that is not followed by two hex digits, while WHATWG
// keeps it as a literal character ("?q=100%"). Escaping such a "%" as "%25"
// gives GLib the same URL in a form it accepts.
std::string escape_stray_percent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        bool starts_escape =
            i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0;
        if (text[i] == '%' && !starts_escape) out += "25";
    }
    return out;
}

// Where the part after the authority (path, query and fragment) begins:
// right after "scheme:" for URLs without "//", else at the first "/", "?" or
// "#" after the host.
std::size_t tail_start(std::string_view text) {
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return text.size();
    std::size_t start = colon + 1;
    if (text.substr(start, 2) != "//") return start;
    std::size_t end = text.find_first_of("/?#", start + 2);
    return end == std::string_view::npos ? text.size() : end;
}

// A path segment of only "." and "%2e" (either case) is a dot segment by the
// WHATWG rules. Writing such segments with plain dots lets GLib remove them,
// before every other escape is shielded from its normalisation.
std::string plain_dot_segments(std::string_view path) {
    std::string out;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        std::string dots;
        for (std::size_t i = 0; i < segment.size();) {
            if (segment[i] == '.') {
                dots.push_back('.');
                i += 1;
            } else if (segment.substr(i, 3) == "%2e" || segment.substr(i, 3) == "%2E") {
                dots.push_back('.');
                i += 3;
            } else {
                dots.clear();
                break;
            }
        }
        out += dots == "." || dots == ".." ? std::string_view(dots) : segment;
        if (end < path.size()) out.push_back('/');
        start = end + 1;
    }
    return out;
}

// GLib's normalisation decodes escapes of unreserved characters ("/%61pp"
// becomes "/app") and upper-cases the hex digits of the others. Paths are
// compared byte for byte as the engine wrote them, so an escape must survive
// parsing: every "%" after the authority is written "%25", which GLib keeps
// as it is, and turned back after parsing.
std::string shield_escapes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        out.push_back(c);
        if (c == '%') out += "25";
    }
    return out;
}

std::string unshield_escapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        if (text[i] == '%' && text.substr(i + 1, 2) == "25") i += 2;
    }
    return out;
}

std::string shield_tail(std::string_view text) {
    std::size_t tail = tail_start(text);
    std::string_view rest = text.substr(tail);
    std::size_t path_end = std::min(rest.find_first_of("?#"), rest.size());
    return std::string(text.substr(0, tail)) +
           shield_escapes(plain_dot_segments(rest.substr(0, path_end)) + std::string(rest.substr(path_end)));
}

std::optional<std::string> unshielded(const char* text) {
    if (text == nullptr) return std::nullopt;
    return unshield_escapes(text);
}

// The host and port are appended piece by piece into the one string: GCC 12
// takes `"[" + host` or `":" + port` (an insert at the front of a temporary)
// for a copy that may overlap itself and warns at -O3.

// An IPv6 host goes in brackets.
void append_host(std::string& out, const std::string& host) {
    const bool bracketed = host.find(':') != std::string::npos;
    if (bracketed) out += '[';
    out += host;
    if (bracketed) out += ']';
}

void append_port(std::string& out, int port) {
    out += ':';
    out += std::to_string(port);
}

}  // namespace

std::optional<int> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

std::optional<Url> Url::parse(std::string_view text) {
    std::string owned = shield_tail(escape_stray_percent(text));
    // GLib accepts raw spaces and other bytes that a WHATWG parser would
    // percent-encode; everything WebKit hands us is already canonical, so
    // refusing control characters is the only guard needed here.
    if (std::any_of(owned.begin(), owned.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return std::nullopt;
    UriPtr uri(g_uri_parse(owned.c_str(), G_URI_FLAGS_ENCODED, nullptr));
    if (!uri) return std::nullopt;

    Url url;
    url.m_scheme = lower(g_uri_get_scheme(uri.get()));
    if (const char* userinfo = g_uri_get_userinfo(uri.get())) url.m_userinfo = userinfo;
    const char* host = g_uri_get_host(uri.get());
    url.m_has_authority = host != nullptr;
    if (host != nullptr) url.m_host = is_special(url.m_scheme) ? lower(host) : std::string(host);
    if (!is_sound_host(url.m_host)) return std::nullopt;
    if (is_special(url.m_scheme) && url.m_host.empty()) return std::nullopt;
    int port = g_uri_get_port(uri.get());
    if (port >= 0 && default_port(url.m_scheme) != port) url.m_port = port;
    url.m_path = unshield_escapes(g_uri_get_path(uri.get()));
    // push_back rather than assigning "/": GCC 12 misreads that assignment
    // as an overlapping copy at -O3.
    if (url.m_path.empty() && is_special(url.m_scheme)) url.m_path.push_back('/');
    url.m_query = unshielded(g_uri_get_query(uri.get()));
    url.m_fragment = unshielded(g_uri_get_fragment(uri.get()));
    url.m_original = std::string(text);
    return url;
}

std::optional<Url> Url::join(std::string_view reference) const {
    // Both sides shielded, so that the escapes of the result are as written.
    std::string base = shield_tail(str());
    std::string ref = shield_escapes(escape_stray_percent(reference));
    GError* error = nullptr;
    char* joined = g_uri_resolve_relative(base.c_str(), ref.c_str(), G_URI_FLAGS_ENCODED, &error);
    if (joined == nullptr) {
        g_clear_error(&error);
        return std::nullopt;
    }
    auto result = parse(unshield_escapes(joined));
    g_free(joined);
    return result;
}

std::optional<int> Url::effective_port() const {
    if (m_port) return m_port;
    return default_port(m_scheme);
}

std::string Url::str() const {
    std::string out = m_scheme + ":";
    if (m_has_authority) {
        out += "//";
        if (!m_userinfo.empty()) out += m_userinfo + "@";
        append_host(out, m_host);
        if (m_port) append_port(out, *m_port);
    }
    // A path that begins with "//" would read back as an authority: written
    // as "/.//", it reads back as the same path (WHATWG serialises it so).
    if (!m_has_authority && m_path.starts_with("//")) out += "/.";
    out += m_path;
    if (m_query) out += "?" + *m_query;
    if (m_fragment) out += "#" + *m_fragment;
    return out;
}

bool Url::has_tuple_origin() const { return is_special(m_scheme); }

bool Url::same_origin(const Url& other) const {
    if (m_scheme == "blob") {
        auto inner = parse(m_path);
        return inner && inner->m_scheme != "blob" && inner->same_origin(other);
    }
    if (other.m_scheme == "blob") return other.same_origin(*this);
    if (!has_tuple_origin() || !other.has_tuple_origin()) return false;
    return m_scheme == other.m_scheme && m_host == other.m_host && effective_port() == other.effective_port();
}

std::string Url::origin_text() const {
    if (m_scheme == "blob") {
        auto inner = parse(m_path);
        return inner && inner->m_scheme != "blob" ? inner->origin_text() : "null";
    }
    if (!has_tuple_origin()) return "null";
    std::string out = m_scheme + "://";
    append_host(out, m_host);
    if (m_port) append_port(out, *m_port);
    return out;
}

std::vector<std::pair<std::string, std::string>> Url::query_pairs() const {
    if (!m_query) return {};
    return parse_form_urlencoded(*m_query);
}

std::vector<std::pair<std::string, std::string>> parse_form_urlencoded(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            size_t eq = piece.find('=');
            std::string_view name = piece.substr(0, eq);
            std::string_view value = eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1);
            pairs.emplace_back(form_decode(name), form_decode(value));
        }
        start = end + 1;
    }
    return pairs;
}

std::string form_urlencode(const std::vector<std::pair<std::string, std::string>>& pairs) {
    auto encode = [](const std::string& text) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
                out.push_back(static_cast<char>(c));
            } else if (c == ' ') {
                out.push_back('+');
            } else {
                out.push_back('%');
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 15]);
            }
        }
        return out;
    };
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty()) out.push_back('&');
        out += encode(name) + "=" + encode(value);
    }
    return out;
}

}  // namespace tovaru
