#include "base/startup_failure.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tovaru {

void exit_startup_failed(std::string_view message) {
    std::string line(message);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(nullptr);
    // _Exit rather than exit: no static destructors or atexit handlers while
    // toolkit and engine threads may still be running.
    std::_Exit(1);
}

}  // namespace tovaru
