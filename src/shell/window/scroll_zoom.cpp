#include "shell/window/scroll_zoom.h"

#include <algorithm>
#include <cmath>

namespace tovaru::shell {

namespace {

// One flick can report several notches at once; more than the whole zoom
// range in one event is not a request anyone makes.
constexpr double kMostStepsAtOnce = 12;
// Twelve deltas of 1/12 add up to a hair under 1 in floating point; that is
// still a notch.
constexpr double kRounding = 1e-6;

}  // namespace

int ScrollZoom::add(double delta) {
    if (!std::isfinite(delta) || delta == 0) return 0;
    // Turning back starts afresh, so the first notch's worth the other way
    // already counts instead of first paying back what was left over.
    if ((delta < 0) != (m_pending < 0) && m_pending != 0) m_pending = 0;
    m_pending = std::clamp(m_pending + delta, -kMostStepsAtOnce, kMostStepsAtOnce);
    const double whole = std::trunc(m_pending + (m_pending < 0 ? -kRounding : kRounding));
    m_pending -= whole;
    return static_cast<int>(whole);
}

}  // namespace tovaru::shell
