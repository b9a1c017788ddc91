#pragma once

#include <cstddef>
#include <cstdint>

namespace render {

// Shrinks a picture of premultiplied ARGB words with the filter cairo draws a shrunk picture with
// (its GOOD filter: a box the size of a shrunk pixel, in 1/64 steps of where it lands, edges
// extended), so that a copy made here looks as cairo's scaling to a level or two of 255 here and
// there (cairo rounds each weight's product on its own). Done in two passes, across and then
// down, instead of cairo's one pass over every pixel the box touches: many times faster.
class ShrinkFilter {
public:
    // Whether the filter stands in for cairo at these scales (destination pixels per source pixel,
    // neither above 1) and this place: cairo blends between the nearest pixels instead where each
    // way shrinks by less than 3/4 or by exactly half from a whole source pixel.
    static bool applies(double scaleX, double scaleY, double phaseX, double phaseY);

    // The picture (sw × sh pixels, srcStride pixels apart; opaque: its top bytes are not read)
    // scaled by scaleX, scaleY and placed phaseX, phaseY pixels into dst (w × h pixels, dstStride
    // apart), every pixel of which it writes.
    static void run(const uint32_t* src, size_t srcStride, int sw, int sh, bool opaque, double scaleX, double scaleY, double phaseX,
                    double phaseY, uint32_t* dst, size_t dstStride, int w, int h);
    // The same from an opaque picture's straight RGBA (sw × 4 bytes a row), which then need not be
    // turned into cairo's pixels first.
    static void runOpaqueRGBA(const uint8_t* rgba, int sw, int sh, double scaleX, double scaleY, double phaseX, double phaseY,
                              uint32_t* dst, size_t dstStride, int w, int h);
};

}  // namespace render
