#include "shell/window/zoom_steps.h"

#include <array>
#include <cmath>

namespace tovaru::shell {

namespace {

// The steps browsers use, so a level reads as the user expects ("110 %").
constexpr std::array kSteps{0.3, 0.5, 0.67, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};

// Levels that came back from the engine may be off by rounding.
constexpr double kSameLevel = 0.005;

}  // namespace

bool is_usable_zoom(double level) { return std::isfinite(level) && level >= kMinZoom && level <= kMaxZoom; }

double zoom_in(double level) {
    if (!std::isfinite(level)) return kDefaultZoom;
    for (double step : kSteps)
        if (step > level + kSameLevel) return step;
    return kSteps.back();
}

double zoom_out(double level) {
    if (!std::isfinite(level)) return kDefaultZoom;
    for (auto step = kSteps.rbegin(); step != kSteps.rend(); ++step)
        if (*step < level - kSameLevel) return *step;
    return kSteps.front();
}

}  // namespace tovaru::shell
