#include "shell/downloads/download_display_name.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <vector>

namespace tovaru::shell {
namespace {

constexpr std::string_view kEllipsis = "…";
constexpr std::size_t kLongestExtension = 10;

// What a cut cannot split: a character with the combining (zero-width)
// characters after it, and the columns it takes on screen.
struct Cluster {
    std::size_t begin;
    std::size_t end;
    std::size_t columns;
};

std::vector<Cluster> clusters_of(const std::string& text) {
    std::vector<Cluster> clusters;
    for (const char* at = text.c_str(); *at != '\0'; at = g_utf8_next_char(at)) {
        const gunichar c = g_utf8_get_char(at);
        const std::size_t begin = static_cast<std::size_t>(at - text.c_str());
        const std::size_t end = static_cast<std::size_t>(g_utf8_next_char(at) - text.c_str());
        if (g_unichar_iszerowidth(c) && !clusters.empty()) {
            clusters.back().end = end;
        } else {
            clusters.push_back({begin, end, g_unichar_iswide(c) ? 2u : 1u});
        }
    }
    return clusters;
}

bool is_extension_part(std::string_view part) {
    return !part.empty() && part.size() <= kLongestExtension &&
           std::all_of(part.begin(), part.end(), [](char c) { return g_ascii_isalnum(c); });
}

// Suffixes that say how a file is packed, not what it is.
bool is_compression(std::string_view part) {
    constexpr std::array<std::string_view, 9> kCompressions = {"gz",   "bz2", "xz", "zst", "lz",
                                                               "lzma", "lz4", "z",  "br"};
    std::string lower(part);
    for (char& c : lower) c = g_ascii_tolower(c);
    return std::find(kCompressions.begin(), kCompressions.end(), lower) != kCompressions.end();
}

// The byte offset of the kept extension's dot, or the name's size when it
// has none.
std::size_t extension_start(std::string_view name) {
    const std::size_t last = name.rfind('.');
    if (last == std::string_view::npos || last == 0 || !is_extension_part(name.substr(last + 1)))
        return name.size();
    if (is_compression(name.substr(last + 1))) {
        const std::size_t inner = name.rfind('.', last - 1);
        if (inner != std::string_view::npos && inner > 0 &&
            is_extension_part(name.substr(inner + 1, last - inner - 1)))
            return inner;
    }
    return last;
}

}  // namespace

std::string download_display_name(std::string_view name, std::size_t budget) {
    // NUL would end the text early for GTK as for us: shown as U+FFFD too.
    std::string raw(name);
    std::replace(raw.begin(), raw.end(), '\0', '\xff');
    char* valid = g_utf8_make_valid(raw.c_str(), static_cast<gssize>(raw.size()));
    const std::string text = valid;
    g_free(valid);

    const std::vector<Cluster> clusters = clusters_of(text);
    std::size_t total = 0;
    for (const Cluster& cluster : clusters) total += cluster.columns;
    if (total <= budget) return text;

    // The extension is ASCII: one column a byte. It stays only with room for
    // the ellipsis and a column of the name in front of it.
    std::size_t kept_from = extension_start(text);
    if (budget < (text.size() - kept_from) + 2) kept_from = text.size();
    const std::size_t room = budget > (text.size() - kept_from) ? budget - (text.size() - kept_from) - 1 : 0;

    // The stem's clusters: those before the extension's dot.
    const auto stem_end = std::find_if(clusters.begin(), clusters.end(),
                                       [&](const Cluster& cluster) { return cluster.begin >= kept_from; });
    // The start gets the odd column; the end gets whatever the start could
    // not use (a wide character that would not fit).
    std::size_t head_columns = 0;
    auto head_end = clusters.begin();
    while (head_end != stem_end && head_columns + head_end->columns <= (room + 1) / 2) {
        head_columns += head_end->columns;
        ++head_end;
    }
    std::size_t tail_columns = 0;
    auto tail_begin = stem_end;
    while (tail_begin != head_end && tail_columns + std::prev(tail_begin)->columns <= room - head_columns) {
        --tail_begin;
        tail_columns += tail_begin->columns;
    }
    const std::size_t head_bytes = head_end == clusters.begin() ? 0 : std::prev(head_end)->end;
    const std::size_t tail_bytes = tail_begin == clusters.end() ? kept_from : tail_begin->begin;
    return text.substr(0, head_bytes) + std::string(kEllipsis) + text.substr(tail_bytes);
}

}  // namespace tovaru::shell
