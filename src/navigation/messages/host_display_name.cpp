#include "navigation/messages/host_display_name.h"

#include <arpa/inet.h>

#include <optional>
#include <string_view>

#include "navigation/messages/registrable_domain.h"

namespace tovaru {
namespace {

constexpr std::string_view kEllipsis = "…";
// The longest label DNS carries (RFC 1035), so the longest any registry
// hands out: a longer one names no one's site.
constexpr std::size_t kLongestLabel = 63;

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Hosts come in ASCII from the URL parser; counting and cutting by UTF-8
// characters anyway keeps any other text whole.
std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) count += is_continuation_byte(c) ? 0 : 1;
    return count;
}

std::string_view first_characters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
        if (!is_continuation_byte(text[end]) && count-- == 0) break;
    }
    return text.substr(0, end);
}

std::string_view last_characters(std::string_view text, std::size_t count) {
    std::size_t total = characters(text);
    if (count >= total) return text;
    std::string_view skipped = first_characters(text, total - count);
    return text.substr(skipped.size());
}

std::string middle_shortened(std::string_view text, std::size_t room) {
    if (characters(text) <= room) return std::string(text);
    const std::size_t kept = room > 0 ? room - 1 : 0;
    const std::size_t tail = kept / 2;
    std::string out(first_characters(text, kept - tail));
    out += kEllipsis;
    out += last_characters(text, tail);
    return out;
}

// Each label past the longest a registry hands out, shortened in its middle
// to that length; a domain's other labels are left whole.
std::string with_long_labels_shortened(std::string_view name) {
    std::string out;
    std::size_t begin = 0;
    while (true) {
        const std::size_t dot = name.find('.', begin);
        const std::string_view label = name.substr(begin, dot == std::string_view::npos ? dot : dot - begin);
        out += middle_shortened(label, kLongestLabel);
        if (dot == std::string_view::npos) return out;
        out += '.';
        begin = dot + 1;
    }
}

// An address is its own name: shown whole, never taken for a domain whose
// last labels would be "3.4".
std::optional<std::string> as_ip_address(const std::string& host) {
    unsigned char address[16];
    if (inet_pton(AF_INET, host.c_str(), address) == 1) return host;
    if (inet_pton(AF_INET6, host.c_str(), address) == 1) return "[" + host + "]";
    return std::nullopt;
}

std::string shortened_host(const std::string& host, std::size_t room) {
    if (auto address = as_ip_address(host)) return *address;
    if (characters(host) <= room) return host;
    const std::optional<std::size_t> owner = registrable_domain_start(host);
    // No one's domain to protect (a bare public suffix, an intranet name):
    // its start and end are what a person can check.
    if (!owner) return middle_shortened(host, room);
    if (*owner == 0) return with_long_labels_shortened(host);

    // The kept end starts at a label boundary with its dot, so nothing reads
    // as part of the registrable domain that is not: "….example.com", never
    // "…example.com", which could stand for "evilexample.com". Whole labels in
    // front of it join it while it stays within half the room.
    std::size_t tail_start = *owner - 1;
    // Appended rather than `"." + …`: GCC 12 misreads that as an overlapping
    // copy at -O3.
    std::string tail(1, '.');
    tail += with_long_labels_shortened(std::string_view(host).substr(*owner));
    const std::size_t half = room > 0 ? (room - 1) / 2 : 0;
    while (tail_start > 0) {
        const std::size_t dot = host.rfind('.', tail_start - 1);
        if (dot == std::string::npos || characters(tail) + (tail_start - dot) > half) break;
        tail.insert(0, host, dot, tail_start - dot);
        tail_start = dot;
    }
    const std::size_t tail_length = characters(tail);
    const std::size_t head_room = room > tail_length + 1 ? room - tail_length - 1 : 0;
    const std::string_view before_tail = std::string_view(host).substr(0, tail_start);
    // Only over-long labels of the registrable domain were shortened: what
    // comes before it fits whole.
    if (characters(before_tail) <= head_room) return std::string(before_tail) + tail;
    return std::string(first_characters(before_tail, head_room)) + std::string(kEllipsis) + tail;
}

}  // namespace

std::string host_display_name(const Url& url, std::size_t budget) {
    const std::string& host = url.host();
    if (host.empty()) return {};
    const std::string before = url.scheme() == "https" ? "" : url.scheme() + "://";
    std::string after;
    if (url.port()) after.append(1, ':').append(std::to_string(*url.port()));
    const std::size_t decoration = before.size() + after.size();
    const std::size_t room = budget > decoration ? budget - decoration : 0;
    return before + shortened_host(host, room) + after;
}

}  // namespace tovaru
