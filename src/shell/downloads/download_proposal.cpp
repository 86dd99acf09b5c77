/*
 * Discards a suggested name that only repeats the tail of a data: URL, and joins a usable name,
 * numbered if taken, to the download folder.
 */
#include "shell/downloads/download_proposal.h"

#include <glib.h>

#include "shell/downloads/download_folder.h"
#include "shell/downloads/free_name.h"

namespace tovaru::shell {

std::string suggested_download_name(std::string_view url_text, std::string_view suggested) {
    const bool data_url = url_text.size() >= 5 && g_ascii_strncasecmp(url_text.data(), "data:", 5) == 0;
    if (!data_url) return std::string(suggested);
    // Without a "/", npos + 1 wraps to 0 and the whole URL is compared; "data:text/plain,hi" gives
    // "plain,hi".
    const std::string derived(url_text.substr(url_text.rfind('/') + 1));
    gchar* decoded = g_uri_unescape_string(derived.c_str(), nullptr);
    // A malformed escape leaves `decoded` null, so only the raw text can match.
    const bool from_url = suggested == derived || (decoded && suggested == decoded);
    g_free(decoded);
    return from_url ? std::string() : std::string(suggested);
}

std::string propose_download_path(const std::optional<std::string>& download_folder,
                                  const std::string& suggested_name, const NameTaken& taken) {
    const std::string folder = download_folder.value_or("");
    // An empty name, which suggested_download_name can return, skips the numbering.
    if (suggested_name.empty()) return join_path(folder, "");
    return join_path(folder, free_name_for_proposal(suggested_name, taken).value_or(suggested_name));
}

}  // namespace tovaru::shell
