/*
 * Writes the message and its newline in one call, then raises SIGABRT through abort.
 */
#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tovaru {

void fatal(std::string_view message) {
    std::string line(message);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace tovaru
