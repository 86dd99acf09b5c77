/*
 * Draws the mark, with the count over it when there is one, as one pixel buffer per icon size. The
 * mark becomes a cairo image once and is scaled onto a fresh surface for each size; the label is
 * painted on top and the finished surface is read back as bytes. Cairo keeps premultiplied colour
 * in native-endian words, while the mark comes in and the pixmaps go out with straight alpha in a
 * fixed byte order, so pixels are converted at both ends.
 */
#include "shell/tray/gtk/tray_pixmaps.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace tovaru::shell::gtk {

namespace {

// Owns the one reference it is given; null is allowed, which is how an unusable mark is carried.
struct SurfaceRef {
    cairo_surface_t* surface = nullptr;
    ~SurfaceRef() {
        if (surface) cairo_surface_destroy(surface);
    }
};

struct ContextRef {
    cairo_t* cr = nullptr;
    ~ContextRef() {
        if (cr) cairo_destroy(cr);
    }
};

// The mark's straight RGBA bytes as a cairo image (premultiplied, native
// endian); nullptr when the mark is empty or its bytes do not match its size.
cairo_surface_t* mark_surface(const WindowIcon& mark) {
    if (mark.width <= 0 || mark.height <= 0) return nullptr;
    // The loops below index by width and height alone, so this check keeps them inside the buffer.
    if (mark.rgba.size() != static_cast<size_t>(mark.width) * mark.height * 4) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mark.width, mark.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < mark.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < mark.width; ++x) {
            const std::uint8_t* p = &mark.rgba[(static_cast<size_t>(y) * mark.width + x) * 4];
            const std::uint32_t a = p[3];
            // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (premultiply(p[0]) << 16) | (premultiply(p[1]) << 8) | premultiply(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

void draw_mark(cairo_t* cr, int size, cairo_surface_t* mark) {
    if (!mark) {
        cairo_arc(cr, size / 2.0, size / 2.0, size / 2.0, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.16, 0.35, 0.85);
        cairo_fill(cr);
        return;
    }
    cairo_save(cr);
    // Each axis has its own factor, so a mark that is not square is stretched to fill the icon.
    // The scale must come before the source is set, because cairo fixes a pattern to the
    // coordinates in force at that moment.
    cairo_scale(cr, static_cast<double>(size) / cairo_image_surface_get_width(mark),
                static_cast<double>(size) / cairo_image_surface_get_height(mark));
    cairo_set_source_surface(cr, mark, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Without it the scaled edges blend with the transparent outside and the
    // mark gets a faded rim.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// A red label across the top right with the count in white. Long counts
// widen the label up to the icon's width and then shrink the digits: the
// count is never cut short (the tooltip has it too, for tiny icons).
void draw_count(cairo_t* cr, int size, const std::string& text) {
    const double height = std::round(size * 0.5);
    const double padding = height * 0.25;
    double font_size = height * 0.8;
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, font_size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    const double room = size - 2 * padding;
    // At size 24 the height is 12, the padding 3 and the room 18; text 36 wide halves the font
    // from 9.6 to 4.8.
    if (extents.x_advance > room) {
        font_size *= room / extents.x_advance;
        cairo_set_font_size(cr, font_size);
        cairo_text_extents(cr, text.c_str(), &extents);
    }
    // At least as wide as high, so a single narrow digit sits on a full circle.
    const double width = std::min<double>(size, std::max(height, extents.x_advance + 2 * padding));
    const double left = size - width;
    const double radius = height / 2;

    cairo_new_sub_path(cr);
    cairo_arc(cr, left + radius, radius, radius, M_PI / 2, 3 * M_PI / 2);
    // Cairo joins the two arcs with the top edge, and closing the path adds the bottom one.
    cairo_arc(cr, size - radius, radius, radius, 3 * M_PI / 2, M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.86, 0.15, 0.15);
    cairo_fill(cr);

    cairo_set_source_rgb(cr, 1, 1, 1);
    // Centres the inked box, not the advance; subtracting the bearings turns its corner into the
    // text origin that cairo expects.
    cairo_move_to(cr, left + (width - extents.width) / 2 - extents.x_bearing,
                  (height - extents.height) / 2 - extents.y_bearing);
    cairo_show_text(cr, text.c_str());
}

ArgbPixmap to_network_argb(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    ArgbPixmap pixmap;
    pixmap.width = cairo_image_surface_get_width(surface);
    pixmap.height = cairo_image_surface_get_height(surface);
    pixmap.argb.reserve(static_cast<size_t>(pixmap.width) * pixmap.height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixmap.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < pixmap.width; ++x) {
            const std::uint32_t pixel = row[x];
            const std::uint32_t a = pixel >> 24;
            // Undoes the premultiplication, with alpha 0 kept from dividing: 100 at alpha 128
            // gives (25500 + 64) / 128 = 199, so rounding can cost a step.
            auto straight = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(
                    a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
            };
            pixmap.argb.push_back(static_cast<std::uint8_t>(a));
            pixmap.argb.push_back(straight((pixel >> 16) & 0xff));
            pixmap.argb.push_back(straight((pixel >> 8) & 0xff));
            pixmap.argb.push_back(straight(pixel & 0xff));
        }
    }
    return pixmap;
}

}  // namespace

std::vector<ArgbPixmap> draw_tray_pixmaps(const WindowIcon& mark, std::optional<std::int64_t> count) {
    SurfaceRef source{mark_surface(mark)};
    std::vector<ArgbPixmap> pixmaps;
    for (int size : kTrayIconSizes) {
        SurfaceRef surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size)};
        {
            ContextRef context{cairo_create(surface.surface)};
            draw_mark(context.cr, size, source.surface);
            // Tests for presence, not value: a count of 0 is drawn as "0".
            if (count) draw_count(context.cr, size, std::to_string(*count));
        }
        pixmaps.push_back(to_network_argb(surface.surface));
    }
    return pixmaps;
}

}  // namespace tovaru::shell::gtk
