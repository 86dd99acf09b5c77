#pragma once

namespace tovaru {

// The entry point: assembles the shell from the app's pieces and runs it.
// Does not return in normal operation.
[[noreturn]] void run_application();

}  // namespace tovaru
