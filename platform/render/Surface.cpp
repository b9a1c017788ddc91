/*
 * Takes ownership of a cairo image surface through a shared count and reports the memory its pixel
 * rows take.
 */
#include "render/Surface.h"

#include <cairo.h>

namespace render {

Surface Surface::adopt(cairo_surface_t* surface) {
    Surface held;
    if (!surface) return held;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // The caller has given up its reference, so an error surface would leak without this.
        cairo_surface_destroy(surface);
        return held;
    }
    held.surface_.reset(surface, cairo_surface_destroy);
    return held;
}

size_t Surface::bytes() const {
    if (!surface_) return 0;
    return static_cast<size_t>(cairo_image_surface_get_stride(get())) * static_cast<size_t>(cairo_image_surface_get_height(get()));
}

}  // namespace render
