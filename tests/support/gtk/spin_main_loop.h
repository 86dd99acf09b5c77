#pragma once

#include <glib.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tovaru::testing {

// Spins the default main context until done() holds or the time runs out.
inline bool spin_until(const std::function<bool()>& done, int timeout_ms = 15000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (!g_main_context_iteration(nullptr, FALSE))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace tovaru::testing
