#include "render/FrameRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "render/CairoPainter.h"
#include "render/DeviceGeometry.h"
#include "render/FrameDamage.h"
#include "render/FrameLayers.h"
#include "render/FrameRaster.h"
#include "render/FrameSnapshot.h"
#include "render/PictureCache.h"
#include "render/Surface.h"
#include "render/ViewDrawing.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace render {

struct FrameRenderer::State {
    Surface surface;
    int width = 0, height = 0;
    FrameSnapshot last;
    bool valid = false;
    std::vector<CairoPainter::PictureLater> later;  // pictures left out, being made
};

FrameRenderer::FrameRenderer(double scale) : FrameRenderer(scale, nullptr) {}

FrameRenderer::FrameRenderer(double scale, PictureCache& pictures) : FrameRenderer(scale, &pictures) {}

FrameRenderer::FrameRenderer(double scale, PictureCache* given)
    : scale_(scale > 0 ? scale : ui::Screen::main().scale()),
      ownPictures_(given ? nullptr : std::make_unique<PictureCache>()),
      pictures_(given ? given : ownPictures_.get()),
      state_(std::make_unique<State>()) {
    if (!(scale_ > 0)) scale_ = 1;
    pictures_->setJobEnded([ended = std::weak_ptr(ended_)](uint64_t job) {
        if (auto into = ended.lock()) into->push_back(job);
    });
}

FrameRenderer::~FrameRenderer() {
    if (!ownPictures_) pictures_->setJobEnded(nullptr);
}

void FrameRenderer::invalidate() { state_->valid = false; }

int FrameRenderer::width() const { return state_->width; }
int FrameRenderer::height() const { return state_->height; }
int FrameRenderer::stride() const { return state_->surface ? cairo_image_surface_get_stride(state_->surface.get()) : 0; }
const uint8_t* FrameRenderer::data() const {
    if (!state_->surface) return nullptr;
    cairo_surface_flush(state_->surface.get());
    return cairo_image_surface_get_data(state_->surface.get());
}

ui::ImagePtr FrameRenderer::image() const { return state_->surface ? imageFromSurface(state_->surface.get(), scale_) : nullptr; }

namespace {

Box boxOf(const CairoPainter::PictureLater& l) {
    return {static_cast<double>(l.x0), static_cast<double>(l.y0), static_cast<double>(l.x1), static_cast<double>(l.y1)};
}

FrameRenderer::PixelRect rectOf(const Box& b) {
    return {static_cast<int>(b.x0), static_cast<int>(b.y0), static_cast<int>(b.x1 - b.x0), static_cast<int>(b.y1 - b.y0)};
}

// Moves the pixels of box (whole pixels) by (dx, dy); what would come from outside box stays.
void movePixels(cairo_surface_t* surface, const Box& box, int dx, int dy) {
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int x0 = static_cast<int>(box.x0), y0 = static_cast<int>(box.y0);
    const int x1 = static_cast<int>(box.x1), y1 = static_cast<int>(box.y1);
    // Destination columns and rows whose source lies inside the box.
    const int cx0 = std::max(x0, x0 + dx), cx1 = std::min(x1, x1 + dx);
    const int ry0 = std::max(y0, y0 + dy), ry1 = std::min(y1, y1 + dy);
    if (cx1 <= cx0 || ry1 <= ry0) return;
    const size_t bytes = static_cast<size_t>(cx1 - cx0) * 4;
    auto row = [&](int y) {
        std::memmove(data + static_cast<size_t>(y) * stride + static_cast<size_t>(cx0) * 4,
                     data + static_cast<size_t>(y - dy) * stride + static_cast<size_t>(cx0 - dx) * 4, bytes);
    };
    if (dy <= 0)
        for (int y = ry0; y < ry1; ++y) row(y);
    else
        for (int y = ry1; y-- > ry0;) row(y);
}

// The picture's surface at w × h pixels (a new one, not valid, when the size changed); false when
// cairo cannot make it.
bool fitSurface(Surface& surface, int& width, int& height, bool& valid, int w, int h) {
    if (surface && width == w && height == h) return true;
    surface = Surface::adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    width = surface ? w : 0, height = surface ? h : 0;
    valid = false;
    return static_cast<bool>(surface);
}

// Pictures left out of the last frame: the places of those whose jobs ended are drawn again, the
// others stay noted. The jobs told ended are then all seen to (one is told after it was noted).
std::vector<CairoPainter::PictureLater> landPictures(const std::vector<CairoPainter::PictureLater>& leftOut,
                                                     std::vector<uint64_t>& ended, Damage& damage) {
    std::vector<CairoPainter::PictureLater> waiting;
    for (const auto& l : leftOut) {
        if (std::find(ended.begin(), ended.end(), l.job) != ended.end()) damage.add(boxOf(l));
        else waiting.push_back(l);
    }
    ended.clear();
    return waiting;
}

// The layers' pixels moved: how many.
int64_t moveLayers(const Surface& surface, const std::vector<Layer>& layers) {
    int64_t moved = 0;
    cairo_surface_flush(surface.get());
    for (const auto& l : layers) {
        movePixels(surface.get(), l.inner, static_cast<int>(l.dx), static_cast<int>(l.dy));
        moved += static_cast<int64_t>(Damage::area(l.inner));
    }
    if (!layers.empty()) cairo_surface_mark_dirty(surface.get());
    return moved;
}

// The damage drawn (all of the screen when it is most of it): the boxes drawn.
std::vector<Box> rasterDamage(const FrameRaster& pass, ui::Window& window, Damage& damage, const Box& screen,
                              FrameRaster::Counts& counts) {
    std::vector<Box> boxes = damage.merged();
    double total = 0;
    for (const auto& b : boxes) total += Damage::area(b);
    if (total > 0.75 * Damage::area(screen)) boxes = {screen};
    if (!boxes.empty()) counts = pass.draw(window, boxes);
    return boxes;
}

}  // namespace

const std::vector<FrameRenderer::PixelRect>& FrameRenderer::update(ui::Window& window) {
    State& s = *state_;
    stats_ = {};
    damage_.clear();
    window.layoutIfNeeded();
    const ui::Size size = window.bounds().size;
    const int w = pixelSide(size.width, scale_), h = pixelSide(size.height, scale_);
    if (!fitSurface(s.surface, s.width, s.height, s.valid, w, h)) return damage_;

    // The passes: the views' stock, the pixels that changed (the layers that only moved apart),
    // the layers' pixels moved, and the rest drawn.
    FrameSnapshot now = FrameSnapshot::take(window, scale_, w, h);
    stats_.views = now.views.size();
    const Box screen{0, 0, static_cast<double>(w), static_cast<double>(h)};
    Damage damage(screen);
    // Pictures left out before: their places are drawn again once they are ready.
    std::vector<CairoPainter::PictureLater> later = landPictures(s.later, *ended_, damage);
    ViewMatch match;
    std::vector<Layer> layers;
    if (s.valid) {
        match = ViewMatch::of(now, s.last);
        std::vector<Box> leftOut;
        for (const auto& l : s.later) leftOut.push_back(boxOf(l));
        layers = layerMoves(now, s.last, match, leftOut);
        addChanges(damage, now, s.last, match, layers, screen);
    } else {
        damage.add(screen);
        stats_.fullRedraw = true;
    }
    stats_.movedPixels = moveLayers(s.surface, layers);
    const FrameRaster pass{s.surface, *pictures_, scale_, now, s.last, match, picturesWhenReady_ ? &later : nullptr};
    FrameRaster::Counts counts;
    for (const Box& b : rasterDamage(pass, window, damage, screen, counts)) {
        damage_.push_back(rectOf(b));
        stats_.drawnPixels += static_cast<int64_t>(Damage::area(b));
    }
    stats_.coveredViews = counts.coveredViews;
    stats_.hiddenBackgrounds = counts.hiddenBackgrounds;
    for (const auto& l : layers) damage_.push_back(rectOf(l.inner));
    stats_.picturesLater = later.size();
    s.later = std::move(later);
    s.last = std::move(now);
    s.valid = true;
    pictures_->endFrame();
    return damage_;
}

}  // namespace render
