#include "shell/downloads/download_numbering.h"

#include <unistd.h>

namespace tovaru::shell {
namespace {

// What Linux file systems commonly allow (NAME_MAX).
constexpr std::size_t kUsualNameLimit = 255;

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The longest start of `text` of at most `bytes` bytes that ends on a
// character boundary.
std::string_view utf8_prefix(std::string_view text, std::size_t bytes) {
    if (bytes >= text.size()) return text;
    while (bytes > 0 && is_continuation_byte(text[bytes])) --bytes;
    return text.substr(0, bytes);
}

}  // namespace

NameParts split_at_last_dot(std::string_view name) {
    std::size_t dot = name.rfind('.');
    // A leading dot marks a hidden file, not an extension.
    if (dot == std::string_view::npos || dot == 0) return {std::string(name), ""};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

NameParts split_at_first_dot(std::string_view name) {
    // As above, a leading dot is part of the stem: a hidden file stays one.
    std::size_t dot = name.find('.', 1);
    if (dot == std::string_view::npos) return {std::string(name), ""};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

std::string numbered_name(const NameParts& parts, int number) {
    return parts.stem + " (" + std::to_string(number) + ")" + parts.extension;
}

std::string shorten_name(std::string_view name, std::size_t limit, std::size_t room) {
    if (name.size() + room <= limit) return std::string(name);
    // A limit with no room for numbering is not met in practice; the name
    // then gets the whole limit rather than none.
    const std::size_t budget = limit > room ? limit - room : limit;
    NameParts parts = split_at_last_dot(name);
    std::string_view stem = parts.stem;
    if (parts.extension.size() < budget) {
        std::string_view kept = utf8_prefix(stem, budget - parts.extension.size());
        if (!kept.empty()) return std::string(kept) + parts.extension;
    }
    return std::string(utf8_prefix(name, budget));
}

std::size_t file_name_limit(const std::string& folder) {
    for (std::string path = folder.empty() ? "." : folder;;) {
        long limit = pathconf(path.c_str(), _PC_NAME_MAX);
        if (limit > 0) return static_cast<std::size_t>(limit);
        if (path == "." || path == "/") return kUsualNameLimit;
        std::size_t slash = path.find_last_of('/');
        // assign(1, c) rather than `= "."`: GCC 12 at -O3 misreads assigning a
        // one-character literal to a string as an overlapping copy.
        if (slash == std::string::npos)
            path.assign(1, '.');
        else if (slash == 0)
            path.assign(1, '/');
        else
            path.resize(slash);
    }
}

}  // namespace tovaru::shell
