// Feeds arbitrary bytes to the naming of a download: the engine's proposed
// name (the page's Content-Disposition, in effect) and the URL's last
// segment, cleaned and shortened. Besides not crashing: a cleaned name is
// non-empty valid UTF-8 without "/" or NUL, so it can only ever name an
// entry directly inside the download folder, and shortening keeps it so
// within the limit with room for a number.

#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "desktop/download_naming/download_name.h"
#include "shell/downloads/download_display_name.h"
#include "shell/downloads/download_numbering.h"

namespace {

bool is_utf8(const std::string& text) {
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

bool is_safe_name(const std::string& name) {
    return !name.empty() && is_utf8(name) && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name != "." && name != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string cleaned = tovaru::clean_file_name(input);
    if (!is_utf8(cleaned) || cleaned.find('/') != std::string::npos ||
        cleaned.find('\0') != std::string::npos)
        std::abort();
    if (!input.empty() && cleaned.empty()) std::abort();
    // Cleaning twice changes nothing more.
    if (tovaru::clean_file_name(cleaned) != cleaned) std::abort();

    // Shown in the panel, any bytes become valid UTF-8 that fits the budget:
    // shown again, it is left as it is.
    for (std::size_t budget : {std::size_t{0}, std::size_t{7}, tovaru::shell::kDownloadNameDisplayBudget}) {
        std::string shown = tovaru::shell::download_display_name(input, budget);
        if (!is_utf8(shown) || (shown.empty() && !input.empty())) std::abort();
        if (tovaru::shell::download_display_name(shown, budget) != shown) std::abort();
    }

    // The first half as the engine's proposed path, the rest as the URL's path.
    const std::string_view proposed = input.substr(0, input.size() / 2);
    static const auto base = tovaru::Url::parse("https://tovaru.test/files/");
    auto url = base->join(input.substr(input.size() / 2));
    std::string name = tovaru::clean_file_name(tovaru::raw_download_name(proposed, url ? *url : *base));
    if (!is_safe_name(name)) std::abort();

    // Shortened for a file system's limit (255, or 143 under eCryptfs), it fits with
    // room for a number, is still UTF-8 and is never emptied.
    for (std::size_t limit : {std::size_t{255}, std::size_t{143}}) {
        std::string shortened = tovaru::shell::shorten_name(name, limit, tovaru::shell::kNumberingRoom);
        if (shortened.size() + tovaru::shell::kNumberingRoom > limit) std::abort();
        if (!is_utf8(shortened) || shortened.empty()) std::abort();
    }
    return 0;
}
