#pragma once

namespace tovaru::shell {

// The page zoom of a window, as a factor (1.0 is 100 %), from 30 % to 300 %
// in the usual browser steps. The level is kept with the window state
// ("zoom", which older builds pass over; a file without it means 100 %).
inline constexpr double kDefaultZoom = 1.0;
inline constexpr double kMinZoom = 0.3;
inline constexpr double kMaxZoom = 3.0;

// The next step up or down from any level, also from one between steps
// (Ctrl+scroll or a saved value may leave one); stays within the bounds.
double zoom_in(double level);
double zoom_out(double level);

// Whether a saved or reported level may be used as it is: a finite number
// within the bounds.
bool is_usable_zoom(double level);

}  // namespace tovaru::shell
