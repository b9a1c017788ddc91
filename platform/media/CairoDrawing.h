#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

typedef struct _cairo cairo_t;

namespace media::drawing {

// Flat shapes drawn with cairo, shared by the pictures drawn in code: the camera's scene
// (CameraScene), the demo's drawn clips (tools/make-demo-video) and the first-run movie
// (tools/make-intro-movie). Coordinates are the caller's
// (its design space, scaled by the context's matrix).

struct Rgb {
    double r, g, b;
};

// 0xRRGGBB.
constexpr Rgb rgb(uint32_t hex) {
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}
// a mixed with b: k = 0 is a, k = 1 is b.
Rgb mix(Rgb a, Rgb b, double k);
void source(cairo_t* cr, Rgb c, double alpha = 1);

// Paths to fill or stroke: a rectangle with its corners rounded by r (at most half its sides), an
// ellipse.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// Fills the closed outline through the points, in the current source.
void fillPolygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points);
// Fills the rectangle with a gradient from top to bottom.
void verticalGradient(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom);
// A soft round light: c at alpha in the middle, fading out at radius.
void glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha);

}  // namespace media::drawing
