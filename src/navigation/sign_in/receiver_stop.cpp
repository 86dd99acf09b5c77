#include "navigation/sign_in/receiver_stop.h"

#include <sys/eventfd.h>

#include <cstdint>

namespace tovaru {

ReceiverStop::ReceiverStop() : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void ReceiverStop::request() {
    m_requested.store(true, std::memory_order_release);
    if (!m_wake) return;
    // The counter only needs to be non-zero; nobody reads it back, so it
    // stays readable for every later poll() too. A full counter (EAGAIN)
    // is readable already.
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_wake.get(), &one, sizeof one);
}

}  // namespace tovaru
