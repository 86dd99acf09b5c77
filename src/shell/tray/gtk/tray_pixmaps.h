#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "shell/api/shell_config.h"

namespace tovaru::shell::gtk {

// One image of the tray icon as the StatusNotifierItem protocol carries it:
// 32-bit ARGB, not premultiplied, each pixel's bytes in network order
// (alpha, red, green, blue), rows top to bottom.
struct ArgbPixmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> argb;
};

// The sizes panels commonly ask for; a panel picks the nearest and scales.
inline constexpr int kTrayIconSizes[] = {22, 32, 48};

// The product mark at each tray size, with the count written in full on a
// red label in its top right corner; without a count, the plain mark. An
// empty mark is replaced by a plain disc so the item is never invisible.
std::vector<ArgbPixmap> draw_tray_pixmaps(const WindowIcon& mark, std::optional<std::int64_t> count);

}  // namespace tovaru::shell::gtk
