#include "navigation/sign_in/callback_request.h"

#include <glib.h>

#include <memory>
#include <vector>

#include "url/url.h"

namespace tovaru {
namespace {

constexpr std::size_t kShortestCode = 20;
constexpr std::size_t kLongestCode = 100;

// Invalid sequences become U+FFFD, so nothing after this can trip over them.
std::string decode_utf8_lossy(std::string_view bytes) {
    if (bytes.empty()) return {};
    std::unique_ptr<char, decltype(&g_free)> valid(
        g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())), &g_free);
    return valid ? std::string(valid.get()) : std::string();
}

// Up to the first line feed, without a carriage return just before it.
std::string_view first_line(std::string_view text) {
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// The Unicode White_Space property, which is what separates the words of the
// request line.
bool is_unicode_white_space(gunichar c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
           c == 0x3000;
}

// The first max_words words of valid UTF-8 text split at runs of white space.
std::vector<std::string_view> leading_words(std::string_view text, std::size_t max_words) {
    std::vector<std::string_view> words;
    const char* const end = text.data() + text.size();
    const char* word_start = nullptr;
    for (const char* p = text.data(); p < end && words.size() < max_words;) {
        const char* next = g_utf8_find_next_char(p, end);
        if (next == nullptr) next = end;
        if (is_unicode_white_space(g_utf8_get_char(p))) {
            if (word_start) words.emplace_back(word_start, static_cast<std::size_t>(p - word_start));
            word_start = nullptr;
        } else if (!word_start) {
            word_start = p;
        }
        p = next;
    }
    if (word_start && words.size() < max_words)
        words.emplace_back(word_start, static_cast<std::size_t>(end - word_start));
    return words;
}

}  // namespace

bool is_acceptable_code(std::string_view code) {
    if (code.size() < kShortestCode || code.size() > kLongestCode) return false;
    for (char c : code) {
        bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
        if (!allowed) return false;
    }
    return true;
}

std::optional<std::string> classify_callback_request(std::string_view raw_bytes) {
    std::string text = decode_utf8_lossy(raw_bytes);
    std::string_view line = first_line(text);
    if (line.empty()) return std::nullopt;

    auto words = leading_words(line, 2);
    if (words.size() < 2 || words[0] != "GET") return std::nullopt;

    // The target is read as a URL on the listener's own address, so that an
    // absolute or odd target cannot smuggle in another path.
    auto url = Url::parse("http://127.0.0.1" + std::string(words[1]));
    if (!url || url->path() != "/cb") return std::nullopt;

    for (auto& [name, value] : url->query_pairs()) {
        if (name != "code") continue;
        if (!is_acceptable_code(value)) return std::nullopt;
        return std::move(value);
    }
    return std::nullopt;
}

}  // namespace tovaru
