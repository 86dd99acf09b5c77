#pragma once

#include <string_view>

namespace tovaru {

// The few conditions under which the app cannot go on: the message goes to
// standard error and the process aborts at once. No dialog, no recovery.
[[noreturn]] void fatal(std::string_view message);

}  // namespace tovaru
