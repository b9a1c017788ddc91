#include "render/PictureCopies.h"

#include <cairo.h>

#include <cmath>

#include "render/PixelWords.h"
#include "render/ShrinkFilter.h"

namespace render {

namespace {

// Positions and sizes of scaled copies are kept to 1/64 of a device pixel.
constexpr double kSteps = 64;

Surface imageSurface(cairo_format_t format, int width, int height) {
    return Surface::adopt(cairo_image_surface_create(format, width, height));
}

uint32_t* words(const Surface& surface) { return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface.get())); }
size_t stridePixels(const Surface& surface) { return static_cast<size_t>(cairo_image_surface_get_stride(surface.get())) / 4; }

// The picture's straight RGBA pixels as cairo's premultiplied native-endian ARGB; an opaque
// picture's as RGB (the same words), which cairo copies where it would blend.
Surface premultiplied(const ui::PixelBuffer& pixels) {
    const int w = pixels.width(), h = pixels.height();
    const uint8_t* rgba = pixels.data();
    const bool opaque = allOpaque(rgba, static_cast<size_t>(w) * static_cast<size_t>(h));
    Surface surface = imageSurface(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    if (!surface) return surface;
    cairo_surface_flush(surface.get());
    for (int y = 0; y < h; ++y) {
        const uint8_t* from = rgba + static_cast<size_t>(y) * w * 4;
        uint32_t* row = words(surface) + static_cast<size_t>(y) * stridePixels(surface);
        if (opaque) opaqueRow(from, row, static_cast<size_t>(w));
        else premultiplyRow(from, row, static_cast<size_t>(w));
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// The copy drawn by cairo itself, where it blends between the nearest pixels instead of
// filtering (source: the prepared pixels).
void scaleWithCairo(const Surface& source, const Surface& copy, const CopyGrid& c) {
    cairo_t* cr = cairo_create(copy.get());
    // The draw this copy stands for is one cairo filters (it would not take a copy otherwise);
    // placed on the copy's own grid it may look to cairo as one it draws pixel for pixel, which
    // it would not filter: moved by 1/128 of a pixel, within what the copy's place is kept to,
    // it is filtered as the draw was.
    const double nudge = Placement{c.phaseX, c.phaseY, c.scaleX, c.scaleY}.pixelForPixel() ? 1.0 / 128 : 0;
    cairo_translate(cr, c.phaseX + nudge, c.phaseY);
    cairo_scale(cr, c.scaleX, c.scaleY);
    cairo_set_source_surface(cr, source.get(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    // As the painter draws: edge pixels extend, so that the edges do not fade into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy.get());
}

// The picture scaled as the grid says: with the painter's filter, cairo's GOOD, where that
// filters (from the RGBA itself for an opaque picture whose prepared pixels are not at hand), with
// cairo where it blends.
Surface scaled(const ui::PixelBuffer& pixels, const CopyGrid& c, Surface source) {
    const int pictureW = pixels.width(), pictureH = pixels.height();
    const bool filtered = ShrinkFilter::applies(c.scaleX, c.scaleY, c.phaseX, c.phaseY);
    if (!source && filtered && allOpaque(pixels.data(), static_cast<size_t>(pictureW) * static_cast<size_t>(pictureH))) {
        Surface copy = imageSurface(CAIRO_FORMAT_RGB24, c.width, c.height);
        if (!copy) return copy;
        cairo_surface_flush(copy.get());
        ShrinkFilter::runOpaqueRGBA(pixels.data(), pictureW, pictureH, c.scaleX, c.scaleY, c.phaseX, c.phaseY, words(copy),
                                    stridePixels(copy), c.width, c.height);
        cairo_surface_mark_dirty(copy.get());
        return copy;
    }
    if (!source) source = premultiplied(pixels);
    if (!source) return source;
    // An opaque picture's copy is opaque everywhere (its edges extend): RGB too.
    const cairo_format_t format = cairo_image_surface_get_format(source.get());
    Surface copy = imageSurface(format, c.width, c.height);
    if (!copy) return copy;
    cairo_surface_flush(source.get());
    cairo_surface_flush(copy.get());
    if (filtered) {
        ShrinkFilter::run(words(source), stridePixels(source), pictureW, pictureH, format == CAIRO_FORMAT_RGB24, c.scaleX, c.scaleY,
                          c.phaseX, c.phaseY, words(copy), stridePixels(copy), c.width, c.height);
    } else {
        scaleWithCairo(source, copy, c);
    }
    cairo_surface_mark_dirty(copy.get());
    return copy;
}

}  // namespace

CopyPlace copyPlace(int pictureWidth, int pictureHeight, const Placement& p) {
    // The copy's pixel grid is the device's: its origin the whole pixel at or left of (above) the
    // picture's, the picture drawn into it from the fraction of a pixel past that.
    const double x = std::round(p.originX * kSteps) / kSteps, y = std::round(p.originY * kSteps) / kSteps;
    CopyPlace place;
    place.x = static_cast<int>(std::floor(x));
    place.y = static_cast<int>(std::floor(y));
    place.key.width = std::llround(pictureWidth * p.scaleX * kSteps);
    place.key.height = std::llround(pictureHeight * p.scaleY * kSteps);
    place.key.phaseX = static_cast<int>(std::lround((x - place.x) * kSteps));
    place.key.phaseY = static_cast<int>(std::lround((y - place.y) * kSteps));
    return place;
}

CopyGrid copyGrid(const CopyKey& key, int pictureWidth, int pictureHeight) {
    CopyGrid c;
    if (key.prepared()) {
        c.width = pictureWidth, c.height = pictureHeight;
        return c;
    }
    const double width = static_cast<double>(key.width) / kSteps, height = static_cast<double>(key.height) / kSteps;
    c.phaseX = key.phaseX / kSteps, c.phaseY = key.phaseY / kSteps;
    c.scaleX = width / pictureWidth, c.scaleY = height / pictureHeight;
    c.width = static_cast<int>(std::ceil(c.phaseX + width)), c.height = static_cast<int>(std::ceil(c.phaseY + height));
    return c;
}

Surface makeCopy(const ui::PixelBuffer& pixels, const CopyKey& key, const Surface& prepared) {
    if (pixels.width() <= 0 || pixels.height() <= 0) return {};
    if (key.prepared()) return premultiplied(pixels);
    return scaled(pixels, copyGrid(key, pixels.width(), pixels.height()), prepared);
}

}  // namespace render
