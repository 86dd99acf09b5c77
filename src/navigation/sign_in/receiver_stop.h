#pragma once

#include <atomic>

#include "base/unique_fd.h"

namespace tovaru {

// The way to end a sign-in receiver from outside its thread. The receiver
// waits in poll() for its listener and this descriptor together, so a stop
// wakes it at once; it then closes its listener and its thread ends.
//
// Without a descriptor (none could be made: the process has run out) the
// flag still works, read each time the receiver's wait comes round, which
// is at least once a second.
class ReceiverStop {
public:
    ReceiverStop();
    ReceiverStop(const ReceiverStop&) = delete;
    ReceiverStop& operator=(const ReceiverStop&) = delete;

    // Any thread; more than once is harmless.
    void request();
    bool requested() const { return m_requested.load(std::memory_order_acquire); }

    // Readable once stopped; -1 when there is no descriptor (poll() skips it).
    int fd() const { return m_wake.get(); }

private:
    std::atomic<bool> m_requested{false};
    UniqueFd m_wake;
};

}  // namespace tovaru
