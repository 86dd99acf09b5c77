#pragma once

#include <string>
#include <string_view>

#include "url/url.h"

namespace tovaru {

// The name used when neither the engine nor the URL suggests one.
inline constexpr std::string_view kDefaultDownloadName = "tovaru-download";

// The name a download should get before cleaning: the final component of the
// engine's proposed path, else the last segment of the URL's path exactly as
// written (percent escapes kept), else the default name. "." and ".." are
// not names (as a path they mean the folder or its parent) and count as
// absent, like an empty component.
std::string raw_download_name(std::string_view proposed_path, const Url& url);

// `bytes` as Unicode scalar values, with each character that is unsafe in a
// file name (/ \ : * ? " < > | and the C0, DEL and C1 controls) replaced by
// one "_". Byte sequences that are not UTF-8 become U+FFFD first. Nothing
// else changes: same length in characters, spaces and dots kept.
std::string clean_file_name(std::string_view bytes);

}  // namespace tovaru
