#include "shell/downloads/download_proposal.h"

#include <glib.h>

namespace tovaru::shell {

namespace {

std::string join_folder(const std::optional<std::string>& folder, const std::string& name) {
    if (!folder || folder->empty()) return name;
    if (folder->back() == '/') return *folder + name;
    return *folder + "/" + name;
}

}  // namespace

std::string suggested_download_name(std::string_view url_text, std::string_view suggested) {
    const bool data_url = url_text.size() >= 5 && g_ascii_strncasecmp(url_text.data(), "data:", 5) == 0;
    if (!data_url) return std::string(suggested);
    const std::string derived(url_text.substr(url_text.rfind('/') + 1));
    gchar* decoded = g_uri_unescape_string(derived.c_str(), nullptr);
    const bool from_url = suggested == derived || (decoded && suggested == decoded);
    g_free(decoded);
    return from_url ? std::string() : std::string(suggested);
}

std::string propose_download_path(const std::optional<std::string>& download_folder,
                                  const std::string& suggested_name, const NameTaken& taken) {
    const std::string first = join_folder(download_folder, suggested_name);
    if (suggested_name.empty() || !taken(suggested_name)) return first;

    const auto dot = suggested_name.find('.');
    const std::string stem = suggested_name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : suggested_name.substr(dot);
    for (int number = 1; number <= kMaxProposalNumber; ++number) {
        auto candidate = stem + " (" + std::to_string(number) + ")" + extension;
        if (!taken(candidate)) return join_folder(download_folder, candidate);
    }
    return first;
}

}  // namespace tovaru::shell
