// The tray icon's images: sizes, byte order and the count on the mark.

#include "shell/tray/gtk/tray_pixmaps.h"

#include <gtest/gtest.h>

namespace tovaru::shell::gtk {
namespace {

struct Argb {
    int a, r, g, b;
};

// Pixels lie row by row without padding, four bytes each, so in an image 8 wide the pixel at (2,
// 4) starts at byte (4 * 8 + 2) * 4 = 136. Nothing checks the range: x and y must lie inside the
// image.
Argb pixel(const ArgbPixmap& pixmap, int x, int y) {
    const auto* p = &pixmap.argb[(static_cast<size_t>(y) * pixmap.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

int count_pixels(const ArgbPixmap& pixmap, bool (*matches)(Argb)) {
    int found = 0;
    for (int y = 0; y < pixmap.height; ++y)
        for (int x = 0; x < pixmap.width; ++x) found += matches(pixel(pixmap, x, y));
    return found;
}

// Neither matcher accepts the mark's own blue (0, 0, 255) or its transparent half, so whatever
// they count was drawn by the label.
bool red(Argb p) { return p.a == 255 && p.r > 180 && p.g < 90 && p.b < 90; }
bool light(Argb p) { return p.a == 255 && p.r > 150 && p.g > 150 && p.b > 150; }

// Opaque blue on the left half, transparent on the right.
WindowIcon half_blue_mark() {
    WindowIcon mark{8, 8, {}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            mark.rgba.insert(mark.rgba.end(), {0, 0, 255, static_cast<std::uint8_t>(x < 4 ? 255 : 0)});
    return mark;
}

TEST(TrayPixmaps, PlainMarkAtEachSizeInNetworkByteOrder) {
    const auto pixmaps = draw_tray_pixmaps(half_blue_mark(), std::nullopt);
    ASSERT_EQ(pixmaps.size(), std::size(kTrayIconSizes));
    for (size_t i = 0; i < pixmaps.size(); ++i) {
        const auto& pixmap = pixmaps[i];
        const int size = kTrayIconSizes[i];
        ASSERT_EQ(pixmap.width, size);
        ASSERT_EQ(pixmap.height, size);
        ASSERT_EQ(pixmap.argb.size(), static_cast<size_t>(size * size * 4));
        // Alpha first, then red, green, blue; straight, not premultiplied.
        const Argb inside = pixel(pixmap, 2, size / 2);
        EXPECT_EQ(inside.a, 255);
        EXPECT_EQ(inside.r, 0);
        EXPECT_EQ(inside.b, 255);
        // Two pixels in from the right edge is inside the transparent half, clear of the boundary
        // at the middle that scaling may blur.
        EXPECT_EQ(pixel(pixmap, size - 2, size / 2).a, 0);
        EXPECT_EQ(count_pixels(pixmap, red), 0);
    }
}

TEST(TrayPixmaps, TheCountIsDrawnInFullOnARedLabelAtTheTopRight) {
    // One, three and ten digits; the last is the largest unsigned 32-bit value, which a signed
    // 32-bit count couldn't hold.
    for (std::int64_t count : {std::int64_t{3}, std::int64_t{150}, std::int64_t{4294967295}}) {
        const auto pixmaps = draw_tray_pixmaps(half_blue_mark(), count);
        for (const auto& pixmap : pixmaps) {
            SCOPED_TRACE(std::to_string(count) + " at " + std::to_string(pixmap.width));
            EXPECT_GT(count_pixels(pixmap, red), 0);
            EXPECT_GT(count_pixels(pixmap, light), 0) << "the digits";
            // The lower half keeps the plain mark.
            const Argb below = pixel(pixmap, 2, pixmap.height - 2);
            EXPECT_EQ(below.b, 255);
            EXPECT_EQ(below.r, 0);
        }
    }
}

TEST(TrayPixmaps, AMissingOrMalformedMarkStillGivesAVisibleIcon) {
    // The second mark claims 8 by 8 pixels, which takes 8 * 8 * 4 = 256 bytes, but carries 3;
    // reading it by its stated size would run past the end.
    for (const WindowIcon& mark : {WindowIcon{}, WindowIcon{8, 8, {1, 2, 3}}}) {
        const auto pixmaps = draw_tray_pixmaps(mark, std::nullopt);
        ASSERT_EQ(pixmaps.size(), std::size(kTrayIconSizes));
        EXPECT_EQ(pixel(pixmaps[0], 11, 11).a, 255);
    }
}

}  // namespace
}  // namespace tovaru::shell::gtk
