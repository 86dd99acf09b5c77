#pragma once

#include <string>

#include "url/url.h"

namespace tovaru {

// The Tovaru service's origin, a constant of the build. Parsed once on first
// use, safely when several threads get there first at once, and read-only
// afterwards. A value that does not parse aborts the process (the build
// refuses such values, so this does not happen in a correct build).
const Url& home_origin();

// "https://host[:port]" with the default port left out and no trailing "/":
// exactly what a page of the home origin sees as its own origin.
const std::string& home_origin_text();

}  // namespace tovaru
