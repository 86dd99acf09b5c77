/*
 * Writes the message to standard error, then leaves through end_process, which flushes the stream.
 */
#include "base/startup_failure.h"

#include <cstdio>
#include <string>

#include "base/end_process.h"

namespace tovaru {

void exit_startup_failed(std::string_view message) {
    std::string line(message);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    end_process(1);
}

}  // namespace tovaru
