#include "desktop/download_naming/download_name.h"

namespace tovaru {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The nine punctuation characters that file systems or shells treat
// specially, then the C0 controls, DEL and the C1 controls.
bool is_name_unsafe(char32_t c) {
    constexpr std::u32string_view kUnsafePunctuation = U"/\\:*?\"<>|";
    return kUnsafePunctuation.find(c) != std::u32string_view::npos || c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Reads one scalar value at `pos` and advances past it. An ill-formed
// sequence yields U+FFFD for its longest well-formed start (at least one
// byte), the usual practice, so "\xE6\x97" is one U+FFFD and "\xFF\xFF" two.
char32_t next_scalar(std::string_view bytes, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    size_t length = 0;
    unsigned char second_min = 0x80, second_max = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F;
        if (lead == 0xE0) second_min = 0xA0;  // overlong
        if (lead == 0xED) second_max = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07;
        if (lead == 0xF0) second_min = 0x90;  // overlong
        if (lead == 0xF4) second_max = 0x8F;  // above U+10FFFF
    } else {
        ++pos;
        return kReplacementCharacter;
    }
    size_t i = pos + 1;
    for (; i < pos + length; ++i) {
        if (i >= bytes.size()) break;
        unsigned char low = i == pos + 1 ? second_min : 0x80;
        unsigned char high = i == pos + 1 ? second_max : 0xBF;
        if (byte(i) < low || byte(i) > high) break;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    bool complete = i == pos + length;
    pos = i;
    return complete ? value : kReplacementCharacter;
}

bool is_usable_name(std::string_view name) { return !name.empty() && name != "." && name != ".."; }

}  // namespace

std::string raw_download_name(std::string_view proposed_path, const Url& url) {
    size_t slash = proposed_path.rfind('/');
    std::string_view proposed_name =
        slash == std::string_view::npos ? proposed_path : proposed_path.substr(slash + 1);
    if (is_usable_name(proposed_name)) return std::string(proposed_name);

    // Only a hierarchical path has segments: "data:text/plain,a/b" does not.
    const std::string& path = url.path();
    if (!path.empty() && path.front() == '/') {
        std::string_view segment = std::string_view(path).substr(path.rfind('/') + 1);
        if (is_usable_name(segment)) return std::string(segment);
    }
    return std::string(kDefaultDownloadName);
}

std::string clean_file_name(std::string_view bytes) {
    std::string cleaned;
    cleaned.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t c = next_scalar(bytes, pos);
        // The name is joined to the download folder, so a "/" would lead the
        // file into another folder; the rest are unsafe on other systems or
        // in terminals and file managers.
        append_utf8(cleaned, is_name_unsafe(c) ? U'_' : c);
    }
    return cleaned;
}

}  // namespace tovaru
