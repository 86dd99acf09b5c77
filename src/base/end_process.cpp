/*
 * Flushes the C output streams first, because _exit would drop their buffers.
 */
#include "base/end_process.h"

#include <unistd.h>

#include <cstdio>

namespace tovaru {

void end_process(int status) {
    std::fflush(nullptr);
    _exit(status);
}

}  // namespace tovaru
