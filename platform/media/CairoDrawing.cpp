/*
 * Builds paths and fills them with colours or gradients on the caller's cairo context. The path
 * helpers leave their outline for the caller to fill or stroke, while the filling ones consume the
 * path. Since a fill takes in the whole current path, call those with no outline pending.
 */
#include "media/CairoDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace media::drawing {

Rgb mix(Rgb a, Rgb b, double k) { return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k}; }

void source(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A 10 by 4 box asked for r = 6 gets 2, so opposite corners cannot overlap.
    r = std::min({r, w / 2, h / 2});
    // Stops cairo from joining an earlier current point to the first arc; the straight sides come
    // from the lines it adds between arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The finished path keeps its shape, and a later stroke gets an even width instead of one
    // stretched by rx and ry, which must not be 0.
    cairo_restore(cr);
}

void fillPolygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

void verticalGradient(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, gradient);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    // The context holds its own reference, so the gradient remains its source until another is
    // set.
    cairo_pattern_destroy(gradient);
}

void glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha) {
    cairo_pattern_t* gradient = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(gradient, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(gradient, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, gradient);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

}  // namespace media::drawing
