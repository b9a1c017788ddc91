#include "render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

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

ui::ImagePtr Renderer::render(ui::View& view, ui::Size size, bool screen) const {
    view.layoutIfNeeded();
    int w = pixelSide(size.width, scale_), h = pixelSide(size.height, scale_);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale_, scale_);
    if (screen) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    {
        CairoPainter painter(cr);
        // The view's own frame origin is the picture's origin.
        ui::Rect frame = view.frame();
        cairo_translate(cr, -frame.x(), -frame.y());
        drawViewTree(painter, view, true);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    auto image = imageFromSurface(surface, scale_);
    cairo_surface_destroy(surface);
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
