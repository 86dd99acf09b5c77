#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/downloads/free_name.h"

namespace tovaru::shell {

// The destination the shell proposes to a download handler before it decides:
// the download folder joined with the engine's suggested name or, when that
// is taken, its first free form by the proposal's numbering ("report
// (1).pdf", free_name.h). Without a download folder the bare name is
// proposed, relative to the current directory. When every numbered form is
// taken the plain name is proposed anyway; the download never overwrites, so
// nothing is lost then. The handler chooses from this; the shell does not
// clean or shorten the name here.
std::string propose_download_path(const std::optional<std::string>& download_folder,
                                  const std::string& suggested_name, const NameTaken& taken);

// The engine's suggested name, or "" when it is no name at all. For a data:
// URL that the page gave no name (download attribute), WebKitGTK suggests the
// URL's own text after its last "/" (MIME type pieces, base64 text), which
// can also be longer than a file name may be; that counts as no suggestion.
std::string suggested_download_name(std::string_view url_text, std::string_view suggested);

}  // namespace tovaru::shell
