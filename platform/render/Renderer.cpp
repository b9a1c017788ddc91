#include "render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Files.h"
#include "media/ImageEncoder.h"
#include "render/CairoPainter.h"
#include "render/DeviceGeometry.h"
#include "render/ViewDrawing.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace render {

Renderer::Renderer(double scale) : scale_(scale > 0 ? scale : ui::Screen::main().scale()) {
    if (!(scale_ > 0)) scale_ = 1;
}

namespace {

// What every drawing needs, kept from one to the next on the thread (the main one): the surface
// drawn into (made again only for another size) and the last picture answered with its spare
// pixels, so that drawing a screen allocates nothing in proportion to it.
struct Kept {
    cairo_surface_t* surface = nullptr;
    bool busy = false;  // a drawing within a drawing gets its own surface
    ui::ImagePtr picture;
    std::vector<uint8_t> spare;
    ~Kept() {
        if (surface) cairo_surface_destroy(surface);
    }
    cairo_surface_t* take(int w, int h) {
        if (busy) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (!surface || cairo_image_surface_get_width(surface) != w || cairo_image_surface_get_height(surface) != h) {
            if (surface) cairo_surface_destroy(surface);
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        }
        busy = true;
        return cairo_surface_reference(surface);
    }
    void give(cairo_surface_t* s) {
        if (s == surface) busy = false;
        cairo_surface_destroy(s);
    }
};

Kept& kept() {
    thread_local Kept k;
    return k;
}

}  // namespace

ui::ImagePtr Renderer::render(ui::View& view, ui::Size size, bool screen) const {
    view.layoutIfNeeded();
    int w = pixelSide(size.width, scale_), h = pixelSide(size.height, scale_);
    Kept& k = kept();
    cairo_surface_t* surface = k.take(w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        k.give(surface);
        if (surface == k.surface) {
            cairo_surface_destroy(k.surface);
            k.surface = nullptr;
        }
        return nullptr;
    }
    const bool own = surface != k.surface;
    cairo_t* cr = cairo_create(surface);
    // A kept surface holds the last drawing: the screen paints it over, a view starts from clear.
    if (screen) cairo_set_source_rgb(cr, 1, 1, 1);
    else cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    if (screen || !own) cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, scale_, scale_);
    {
        CairoPainter painter(cr);
        // The view's own frame origin is the picture's origin.
        ui::Rect frame = view.frame();
        cairo_translate(cr, -frame.x(), -frame.y());
        drawViewTree(painter, view, true);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    auto image = own ? imageFromSurface(surface, scale_) : imageFromSurface(surface, scale_, k.picture, k.spare);
    k.give(surface);
    return image;
}

ui::ImagePtr Renderer::renderWindow(ui::Window& window) const { return render(window, window.bounds().size, true); }

ui::ImagePtr Renderer::renderView(ui::View& view, ui::Size size) const { return render(view, size, false); }

bool Renderer::writeWindowPNG(ui::Window& window, const std::filesystem::path& path, std::string* error) const {
    auto image = renderWindow(window);
    if (!image) {
        if (error) *error = "the screen could not be drawn";
        return false;
    }
    // A screen is mostly flat colour and text: the quick encoding suits it.
    const std::string png =
        media::ImageEncoder::png(image->pixelWidth(), image->pixelHeight(), image->rgba(), media::PngEffort::Quick);
    return fnd::Files::writeFileAtomically(path, png, 0644, error);
}

}  // namespace render
