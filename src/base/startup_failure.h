#pragma once

#include <string_view>

namespace tovaru {

// A start-up that cannot go on for a reason outside the program (no display,
// no thread to be had, a configuration it cannot read): the message goes to
// standard error and the process exits with status 1. Unlike fatal(), it does
// not abort: desktops record an abort as a crash (core dump, crash-report
// dialog), and this is an ordinary failure that the message explains.
[[noreturn]] void exit_startup_failed(std::string_view message);

}  // namespace tovaru
