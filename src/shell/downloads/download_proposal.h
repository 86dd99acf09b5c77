#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovaru::shell {

// Whether something (file, folder, anything) is in the download folder under
// a name.
using NameTaken = std::function<bool(const std::string& name)>;

// The destination the shell proposes to a download handler before it decides:
// the download folder joined with the engine's suggested name or, when that
// is taken, "stem (n)ext" for n = 1, 2, ... (stem: the part before the first
// dot). Without a download folder the bare name is proposed, relative to the
// current directory. After kMaxProposalNumber taken names the plain name is
// proposed anyway; the download never overwrites, so nothing is lost then.
std::string propose_download_path(const std::optional<std::string>& download_folder,
                                  const std::string& suggested_name, const NameTaken& taken);

inline constexpr int kMaxProposalNumber = 9999;

// The engine's suggested name, or "" when it is no name at all. For a data:
// URL that the page gave no name (download attribute), WebKitGTK suggests the
// URL's own text after its last "/" (MIME type pieces, base64 text), which
// can also be longer than a file name may be; that counts as no suggestion.
std::string suggested_download_name(std::string_view url_text, std::string_view suggested);

}  // namespace tovaru::shell
