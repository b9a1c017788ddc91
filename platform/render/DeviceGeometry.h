#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "ui/Color.h"
#include "ui/Geometry.h"

namespace render {

// An affine map from a view's coordinates to the device's pixels, composed the way cairo
// composes its matrix (x' = xx·x + xy·y + x0, y' = yx·x + yy·y + y0).
struct Affine {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

    static Affine scaling(double s) { return {s, 0, 0, s, 0, 0}; }
    ui::Point apply(ui::Point p) const { return {xx * p.x + xy * p.y + x0, yx * p.x + yy * p.y + y0}; }
    // The map with the operation applied first (cairo_translate and kin on a context).
    void translate(double dx, double dy) {
        x0 += xx * dx + xy * dy;
        y0 += yx * dx + yy * dy;
    }
    void scale(double sx, double sy) {
        xx *= sx, yx *= sx;
        xy *= sy, yy *= sy;
    }
    void rotate(double radians) {
        const double c = std::cos(radians), s = std::sin(radians);
        const Affine m = *this;
        xx = m.xx * c + m.xy * s, yx = m.yx * c + m.yy * s;
        xy = -m.xx * s + m.xy * c, yy = -m.yx * s + m.yy * c;
    }
    // No rotation or skew, and no mirror: rectangles stay rectangles with edges on the axes.
    bool isAxisAligned() const { return xy == 0 && yx == 0 && xx > 0 && yy > 0; }
    bool sameLinear(const Affine& o, double eps = 1e-9) const {
        return std::abs(xx - o.xx) < eps && std::abs(yx - o.yx) < eps && std::abs(xy - o.xy) < eps && std::abs(yy - o.yy) < eps;
    }
    // Equal but for a move by (dx, dy) device pixels.
    bool equalsShifted(const Affine& o, double dx, double dy, double eps = 1e-6) const {
        return sameLinear(o) && std::abs(x0 - (o.x0 + dx)) < eps && std::abs(y0 - (o.y0 + dy)) < eps;
    }
};

// An axis-aligned box in device pixels; empty when it has no area.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return !(x1 > x0 && y1 > y0); }
    Box intersect(const Box& o) const {
        Box r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        return r.empty() ? Box{} : r;
    }
    Box unite(const Box& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool intersects(const Box& o) const { return !intersect(o).empty(); }
    bool contains(const Box& o) const { return o.empty() || (x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1); }
    Box shifted(double dx, double dy) const { return empty() ? Box{} : Box{x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    Box outset(double d) const { return empty() ? Box{} : Box{x0 - d, y0 - d, x1 + d, y1 + d}; }
    // The whole pixels the box touches.
    Box roundedOut() const {
        return empty() ? Box{} : Box{std::floor(x0), std::floor(y0), std::ceil(x1), std::ceil(y1)};
    }
    // The whole pixels the box covers entirely.
    Box roundedIn() const {
        Box r{std::ceil(x0 - 1e-6), std::ceil(y0 - 1e-6), std::floor(x1 + 1e-6), std::floor(y1 + 1e-6)};
        return r.empty() ? Box{} : r;
    }
    bool operator==(const Box& o) const {
        if (empty() || o.empty()) return empty() == o.empty();
        constexpr double eps = 1e-6;
        return std::abs(x0 - o.x0) < eps && std::abs(y0 - o.y0) < eps && std::abs(x1 - o.x1) < eps && std::abs(y1 - o.y1) < eps;
    }

    // The bounding box of rect mapped by m.
    static Box of(const Affine& m, const ui::Rect& rect) {
        if (rect.isEmpty()) return {};
        Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (ui::Point p : {ui::Point{rect.minX(), rect.minY()}, ui::Point{rect.maxX(), rect.minY()},
                            ui::Point{rect.minX(), rect.maxY()}, ui::Point{rect.maxX(), rect.maxY()}}) {
            ui::Point d = m.apply(p);
            b.x0 = std::min(b.x0, d.x), b.y0 = std::min(b.y0, d.y);
            b.x1 = std::max(b.x1, d.x), b.y1 = std::max(b.y1, d.y);
        }
        return b;
    }
};

// A 64-bit digest built from the values fed to it, in order.
class Digest {
public:
    void add(uint64_t v) {
        h_ ^= v + 0x9e3779b97f4a7c15ull + (h_ << 6) + (h_ >> 2);
        h_ *= 0xff51afd7ed558ccdull;
        h_ ^= h_ >> 32;
    }
    void add(double v) {
        if (v == 0) v = 0;  // -0 and 0 draw alike
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }
    void add(int v) { add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    void add(bool v) { add(static_cast<uint64_t>(v ? 1 : 2)); }
    void add(std::string_view s) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        add(h);
        add(static_cast<uint64_t>(s.size()));
    }
    void add(const ui::Rect& r) { add(r.x()), add(r.y()), add(r.width()), add(r.height()); }
    void add(ui::Color c) { add(c.r), add(c.g), add(c.b), add(c.a); }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0x84222325cbf29ce4ull;
};

// A picture's side in pixels for a side in points: at least 1, and at most 16384 (a larger one is
// refused rather than allocated: a runaway size from a broken layout).
inline int pixelSide(double points, double scale) {
    const double p = std::ceil(points * scale - 1e-9);
    if (!(p >= 1)) return 1;
    return static_cast<int>(std::min<double>(p, 16384));
}

}  // namespace render
