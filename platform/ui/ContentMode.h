#pragma once

#include "ui/Geometry.h"

namespace ui {

// How a picture fills its view.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Where a picture of `content` size goes in `bounds` (may reach outside it for aspect fill and
// the unscaled modes; the caller clips when the view clips).
inline Rect contentRect(ContentMode mode, Size content, const Rect& bounds) {
    double w = content.width, h = content.height;
    double bx = bounds.x(), by = bounds.y(), bw = bounds.width(), bh = bounds.height();
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw: return bounds;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            if (w <= 0 || h <= 0) return bounds;
            double s = mode == ContentMode::ScaleAspectFit ? std::min(bw / w, bh / h) : std::max(bw / w, bh / h);
            return {bx + (bw - w * s) / 2, by + (bh - h * s) / 2, w * s, h * s};
        }
        case ContentMode::Center: return {bx + (bw - w) / 2, by + (bh - h) / 2, w, h};
        case ContentMode::Top: return {bx + (bw - w) / 2, by, w, h};
        case ContentMode::Bottom: return {bx + (bw - w) / 2, by + bh - h, w, h};
        case ContentMode::Left: return {bx, by + (bh - h) / 2, w, h};
        case ContentMode::Right: return {bx + bw - w, by + (bh - h) / 2, w, h};
        case ContentMode::TopLeft: return {bx, by, w, h};
        case ContentMode::TopRight: return {bx + bw - w, by, w, h};
        case ContentMode::BottomLeft: return {bx, by + bh - h, w, h};
        case ContentMode::BottomRight: return {bx + bw - w, by + bh - h, w, h};
    }
    return bounds;
}

}  // namespace ui
