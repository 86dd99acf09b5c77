#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/api/command.h"

namespace tovaru::shell {

// The origin that pages served from the asset scheme carry, as the engine
// serialises it in the Origin request header: "tovaru://localhost".
std::string asset_origin_text();

// Maps the Origin header of a page-to-native call to the caller it names.
// nullopt means the call must be refused: no header, the opaque origin
// "null" (sandboxed frames, data: documents) or a text that is not an origin.
std::optional<CallerOrigin> caller_origin_from_header(std::optional<std::string_view> origin_header);

}  // namespace tovaru::shell
