#include "render/Renderer.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Files.h"
#include "media/ImageEncoder.h"
#include "render/CairoPainter.h"
#include "render/DeviceGeometry.h"
#include "render/PictureCache.h"
#include "render/PixelWords.h"
#include "render/ViewDrawing.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace render {

namespace {

// The scale asked for, else the main screen's, else 1.
double scaleOr(double scale) {
    const double s = scale > 0 ? scale : ui::Screen::main().scale();
    return s > 0 ? s : 1;
}

// The last picture answered, kept on the thread (the main one): once nobody else holds it, the
// next drawing takes its pixels' memory, draws into it and answers it as a new picture. A screen
// drawn again and again allocates nothing in proportion to it, and holds one screen's pixels.
struct Kept {
    ui::ImagePtr picture;
    bool busy = false;  // a drawing within a drawing has pixels of its own
};

Kept& kept() {
    thread_local Kept k;
    return k;
}

// cairo's premultiplied native-endian ARGB (rows stride bytes apart) turned, in place, into
// straight RGBA rows without padding: each row's bytes move back by the padding of the rows
// above, so every word is read before its bytes are written.
void toStraightRGBA(uint8_t* data, int w, int h, int stride) {
    for (int y = 0; y < h; ++y)
        unpremultiplyRow(reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride), data + static_cast<size_t>(y) * w * 4,
                         static_cast<size_t>(w));
}

}  // namespace

Renderer::Renderer(double scale)
    : scale_(scaleOr(scale)), ownPictures_(std::make_unique<PictureCache>()), pictures_(ownPictures_.get()) {}

Renderer::Renderer(double scale, PictureCache& pictures) : scale_(scaleOr(scale)), pictures_(&pictures) {}

Renderer::~Renderer() = default;
Renderer::Renderer(Renderer&&) noexcept = default;
Renderer& Renderer::operator=(Renderer&&) noexcept = default;

ui::ImagePtr Renderer::render(ui::View& view, ui::Size size, bool screen) const {
    view.layoutIfNeeded();
    const int w = pixelSide(size.width, scale_), h = pixelSide(size.height, scale_);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    if (stride < w * 4) return nullptr;
    Kept& k = kept();
    const bool nested = k.busy;
    std::vector<uint8_t> pixels;
    if (!nested && k.picture && k.picture.use_count() == 1) pixels = k.picture->takeRGBA();
    if (!nested) k.picture.reset();
    pixels.resize(static_cast<size_t>(stride) * h);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, w, h, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    k.busy = true;
    cairo_t* cr = cairo_create(surface);
    // The kept pixels hold the last drawing: a screen is painted white over it, a view starts clear.
    if (screen) cairo_set_source_rgb(cr, 1, 1, 1);
    else cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, scale_, scale_);
    {
        CairoPainter painter(cr, *pictures_);
        // The view's own frame origin is the picture's origin.
        ui::Rect frame = view.frame();
        cairo_translate(cr, -frame.x(), -frame.y());
        drawViewTree(painter, view, true);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    if (!nested) k.busy = false;
    pictures_->endFrame();

    toStraightRGBA(pixels.data(), w, h, stride);
    pixels.resize(static_cast<size_t>(w) * h * 4);
    auto picture = ui::Image::fromRGBA(w, h, std::move(pixels), scale_);
    if (!nested) k.picture = picture;
    return picture;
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
