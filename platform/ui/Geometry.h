#pragma once

#include <algorithm>
#include <cmath>

namespace ui {

// Points, as the phone measures them (doubles).
struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& r) const {
        return !isEmpty() && !r.isEmpty() && minX() < r.maxX() && r.minX() < maxX() && minY() < r.maxY() && r.minY() < maxY();
    }
    Rect intersection(const Rect& r) const;
    Rect insetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy}; }
    Rect insetBy(const EdgeInsets& e) const {
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
    }
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    bool operator==(const Rect&) const = default;
};

inline Rect Rect::intersection(const Rect& r) const {
    if (!intersects(r)) return {};
    double x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
    double x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

// A rounded rectangle's corners, each its own radius in points, clockwise from the top-left.
struct CornerRadii {
    double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
    static CornerRadii all(double r) { return {r, r, r, r}; }
    bool isUniform() const { return topLeft == topRight && topLeft == bottomRight && topLeft == bottomLeft; }
    bool isZero() const { return *this == CornerRadii{}; }
    // Each radius less d (never below 0): the corners of the rectangle inset by d.
    CornerRadii shrunkBy(double d) const {
        auto less = [d](double r) { return std::max(0.0, r - d); };
        return {less(topLeft), less(topRight), less(bottomRight), less(bottomLeft)};
    }
    // The radii scaled down alike where two corners of a side would overlap on a rectangle of
    // that size (as CSS does); negative ones are 0.
    CornerRadii fittedTo(Size size) const {
        CornerRadii r{std::max(0.0, topLeft), std::max(0.0, topRight), std::max(0.0, bottomRight), std::max(0.0, bottomLeft)};
        double f = 1;
        auto limit = [&f](double side, double a, double b) {
            if (a + b > side && a + b > 0) f = std::min(f, std::max(0.0, side) / (a + b));
        };
        limit(std::abs(size.width), r.topLeft, r.topRight);
        limit(std::abs(size.width), r.bottomLeft, r.bottomRight);
        limit(std::abs(size.height), r.topLeft, r.bottomLeft);
        limit(std::abs(size.height), r.topRight, r.bottomRight);
        return f < 1 ? CornerRadii{r.topLeft * f, r.topRight * f, r.bottomRight * f, r.bottomLeft * f} : r;
    }
    bool operator==(const CornerRadii&) const = default;
};

// An affine transform limited to what the pages use: scale and translation (a rotation is kept
// as an angle for drawing only).
struct AffineTransform {
    double scaleX = 1, scaleY = 1, translateX = 0, translateY = 0, rotation = 0;
    static AffineTransform identity() { return {}; }
    static AffineTransform scale(double sx, double sy) { return {sx, sy, 0, 0, 0}; }
    static AffineTransform translation(double tx, double ty) { return {1, 1, tx, ty, 0}; }
    static AffineTransform rotationBy(double radians) { return {1, 1, 0, 0, radians}; }
    bool isIdentity() const { return *this == AffineTransform{}; }
    bool operator==(const AffineTransform&) const = default;
};

}  // namespace ui
