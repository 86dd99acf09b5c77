#pragma once

#include <exception>
#include <thread>
#include <utility>

#include "base/fatal.h"

namespace tovaru {

// Runs body on a new thread that nobody joins; the thread owns whatever body
// captured. A process that cannot start a thread cannot carry out the
// redirect or the sign-in it was asked for, so that is fatal.
template <class Body>
void spawn_detached(Body&& body) {
    try {
        std::thread(std::forward<Body>(body)).detach();
    } catch (const std::exception&) {
        fatal("failed to spawn thread");
    }
}

}  // namespace tovaru
