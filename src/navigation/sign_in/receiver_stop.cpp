#include "navigation/sign_in/receiver_stop.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace tovaru {

ReceiverStop::ReceiverStop() : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void ReceiverStop::retire() {
    State expected = State::live;
    if (m_state.compare_exchange_strong(expected, State::retired, std::memory_order_acq_rel)) wake();
}

void ReceiverStop::request() {
    m_state.store(State::ended, std::memory_order_release);
    wake();
}

void ReceiverStop::wake() {
    if (!m_wake) return;
    // The counter only needs to be non-zero; nobody reads it back, so it
    // stays readable for every later poll() too. A full counter (EAGAIN)
    // is readable already.
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_wake.get(), &one, sizeof one);
}

}  // namespace tovaru
