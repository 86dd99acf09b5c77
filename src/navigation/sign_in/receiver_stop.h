#pragma once

#include <atomic>

#include "base/unique_fd.h"

namespace tovaru {

// How a sign-in receiver is told from outside its thread that its attempt
// is no longer the user's. The receiver waits in poll() for its listener and
// this descriptor together, so a change wakes it at once.
//
// An attempt is live, then retired (newer attempts pushed it out of the few
// kept live: it signs in no more, but still answers its browser tab with
// where to go on), then ended (its listener closes and its thread ends).
// Every change goes one way only.
//
// Without a descriptor (none could be made: the process has run out) the
// state still works, read each time the receiver's wait comes round, which
// is at least once a second.
class ReceiverStop {
public:
    enum class State { live, retired, ended };

    ReceiverStop();
    ReceiverStop(const ReceiverStop&) = delete;
    ReceiverStop& operator=(const ReceiverStop&) = delete;

    // Any thread; more than once is harmless. An ended attempt stays ended.
    void retire();
    // Any thread: ends the attempt.
    void request();
    bool requested() const { return state() == State::ended; }
    bool retired() const { return state() == State::retired; }
    State state() const { return m_state.load(std::memory_order_acquire); }

    // Readable once the state has changed; -1 when there is no descriptor
    // (poll() skips it).
    int fd() const { return m_wake.get(); }

private:
    void wake();

    std::atomic<State> m_state{State::live};
    UniqueFd m_wake;
};

}  // namespace tovaru
