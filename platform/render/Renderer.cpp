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
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace render {

namespace {

// Larger pictures are refused rather than allocated (a runaway size from a broken layout).
constexpr int kMaxPixelSide = 16384;

void drawTree(CairoPainter& painter, const ui::View& view, bool ignoreHidden) {
    if ((view.isHidden() && !ignoreHidden) || !(view.alpha() > 0)) return;
    auto* cr = static_cast<cairo_t*>(painter.cairoContext());
    ui::Rect b = view.bounds();
    ui::Point c = view.center();
    ui::AffineTransform t = view.transform();
    if (t.scaleX == 0 || t.scaleY == 0) return;  // scaled to nothing: nothing shows

    size_t depth = painter.depth();
    painter.save();
    // The view's centre sits at center(); the transform applies around it; then the bounds origin
    // becomes the top-left corner.
    cairo_translate(cr, c.x + t.translateX, c.y + t.translateY);
    if (t.rotation != 0) cairo_rotate(cr, t.rotation);
    cairo_scale(cr, t.scaleX, t.scaleY);
    cairo_translate(cr, -b.width() / 2 - b.x(), -b.height() / 2 - b.y());

    double alpha = std::min(view.alpha(), 1.0);
    bool group = alpha < 1;
    if (group) cairo_push_group(cr);

    double radius = view.cornerRadius();
    if (!view.backgroundColor().isClear()) painter.fillRect(b, view.backgroundColor(), radius);

    painter.save();
    if (view.clipsToBounds()) painter.clipToRect(b, radius);
    size_t contentDepth = painter.depth();
    painter.setRestoreFloor(contentDepth);
    view.paint(painter);
    painter.restoreTo(contentDepth);
    painter.setRestoreFloor(0);
    for (const auto& sub : view.subviews()) {
        if (sub) drawTree(painter, *sub, false);
    }
    painter.restore();

    double w = view.borderWidth();
    if (w > 0 && !view.borderColor().isClear()) {
        painter.strokeRect(b.insetBy(w / 2, w / 2), view.borderColor(), w, std::max(0.0, radius - w / 2));
    }

    if (const auto& dashed = view.dashedBorder()) painter.strokeDashedRect(b, dashed->color, dashed->lineWidth, dashed->pattern);

    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    painter.restoreTo(depth);
}

int pixels(double points, double scale) {
    double p = std::ceil(points * scale - 1e-9);
    if (!(p >= 1)) return 1;
    return static_cast<int>(std::min<double>(p, kMaxPixelSide));
}

}  // namespace

Renderer::Renderer(double scale) : scale_(scale > 0 ? scale : ui::Screen::main().scale()) {
    if (!(scale_ > 0)) scale_ = 1;
}

ui::ImagePtr Renderer::render(ui::View& view, ui::Size size, bool screen) const {
    view.layoutIfNeeded();
    int w = pixels(size.width, scale_), h = pixels(size.height, scale_);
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
        drawTree(painter, view, true);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    // Back to straight RGBA (a screen is opaque almost everywhere: those pixels only move bytes).
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    uint8_t* out = rgba.data();
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x, out += 4) {
            const uint32_t px = row[x];
            const uint32_t a = px >> 24;
            const uint32_t r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
            if (a == 255) {
                out[0] = static_cast<uint8_t>(r), out[1] = static_cast<uint8_t>(g), out[2] = static_cast<uint8_t>(b), out[3] = 255;
                continue;
            }
            auto un = [a](uint32_t v) -> uint8_t { return a == 0 ? 0 : static_cast<uint8_t>(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
            out[0] = un(r), out[1] = un(g), out[2] = un(b), out[3] = static_cast<uint8_t>(a);
        }
    }
    cairo_surface_destroy(surface);
    return ui::Image::fromRGBA(w, h, std::move(rgba), scale_);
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
