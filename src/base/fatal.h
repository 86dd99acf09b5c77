#pragma once

#include <string_view>

namespace tovaru {

// The few conditions under which the app cannot go on because its own
// invariants broke: the message goes to standard error and the process
// aborts at once. No dialog, no recovery. A start-up that fails for a reason
// outside the program exits with status 1 instead (base/startup_failure.h).
[[noreturn]] void fatal(std::string_view message);

}  // namespace tovaru
