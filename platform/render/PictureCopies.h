#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>

#include "render/Placement.h"
#include "render/Surface.h"
#include "ui/PixelBuffer.h"

namespace render {

// What the painter draws a picture from, made once and kept by the picture cache:
// - its prepared pixels: the picture's straight RGBA as cairo's premultiplied ARGB (an opaque
//   picture's as RGB, which cairo copies where it would blend), at its own size;
// - a scaled copy: the picture at a size (and sub-pixel place) it is drawn at on the device,
//   filtered as cairo's GOOD filter would draw it there (RGB too for an opaque picture: its edges
//   extend).
// A key names one of them: the pixels' id, and for a copy its size on the device and the fraction
// of a pixel its origin sits at, in 1/64 pixels.
struct CopyKey {
    uint64_t content = 0;
    int64_t width = -1, height = -1;  // -1: the prepared pixels
    int phaseX = 0, phaseY = 0;
    bool prepared() const { return width < 0; }
    auto operator<=>(const CopyKey&) const = default;
};

// The copy a placement takes of a picture of that many pixels: its key (of content 0) and the
// whole device pixel its top-left corner is painted at, without scaling.
struct CopyPlace {
    CopyKey key;
    int x = 0, y = 0;
};
CopyPlace copyPlace(int pictureWidth, int pictureHeight, const Placement& placement);

// A copy's pixels (whole ones, its fraction of a pixel included) and how the picture is scaled
// and placed into them.
struct CopyGrid {
    int width = 0, height = 0;
    double scaleX = 1, scaleY = 1, phaseX = 0, phaseY = 0;
    size_t bytes() const { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }
};
CopyGrid copyGrid(const CopyKey& key, int pictureWidth, int pictureHeight);

// Makes what the key names from the pixels (nothing when cairo cannot make the surface). A copy
// is made from the prepared pixels when given, else straight from the RGBA.
Surface makeCopy(const ui::PixelBuffer& pixels, const CopyKey& key, const Surface& prepared = {});

}  // namespace render
