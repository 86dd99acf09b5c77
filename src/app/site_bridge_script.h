#pragma once

#include <string>
#include <string_view>

namespace tovaru {

// Replaces every "__ORIGIN__" in the template, left to right, by the origin
// text, as plain text.
std::string replace_origin_placeholder(std::string_view script_template, std::string_view origin_text);

// The site bridge script as installed: the stored text with the home origin
// written in.
std::string site_bridge_script();

}  // namespace tovaru
