#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/Image.h"

namespace ui {
class Window;
}  // namespace ui

namespace render {

class PictureCache;

// Keeps a window's picture from one frame to the next and brings it up to date by redrawing only
// what changed, pixel for pixel what Renderer::renderWindow draws.
//
// Each update takes stock of what every visible view would draw: where it sits on the device, how
// it is clipped and blended, and a digest of its background, border and paint() commands (so no
// view has to say that it changed: a label whose text changed paints another digest). Views
// whose stock differs from the last frame's, and views that came or went, mark their old and new
// pixels. A view that only scrolled (its bounds origin moved by whole device pixels over a
// backdrop of one colour) keeps its content as the cached layer it is in the picture: those
// pixels move, and only what comes in at the edge, what changed inside and what lies above is
// drawn. A view that blurs its backdrop is redrawn whole wherever what it reads changed. An
// unchanged screen draws nothing. Main thread only.
//
// An update runs a frame's passes in turn: the views' stock (FrameSnapshot), the layers that only
// moved (FrameLayers), the pixels that changed (FrameDamage), what opaque backgrounds hide
// (FrameOcclusion) and the drawing of what changed (FrameRaster).
//
// Pictures are drawn through a picture cache: the renderer's own, or one it is given (which a
// whole-frame Renderer may share; one frame renderer to a cache, since the cache tells it the ends
// of the jobs it started).
class FrameRenderer {
public:
    // Pixels per point; 0 takes the main screen's scale.
    explicit FrameRenderer(double scale = 0);
    // Drawing through that cache, which outlives the renderer.
    FrameRenderer(double scale, PictureCache& pictures);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    double scale() const { return scale_; }
    PictureCache& pictures() const { return *pictures_; }

    // A rectangle of device pixels.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Brings the picture up to date with the window (pending layout first); answers the
    // rectangles whose pixels may have changed (empty when none did).
    const std::vector<PixelRect>& update(ui::Window& window);
    // The next update draws everything.
    void invalidate();

    // Pictures drawn when ready: a picture that is not ready (a photo's or a banner's first draw
    // at a size, the copy cairo would otherwise make within the frame) is made on the picture
    // cache's worker and left out of this frame, its place showing what lies under it, and the
    // first update after the cache has told the run loop that it is ready draws its place again.
    // A view that showed such a picture (or one the app loaded) on the screen in the last frame,
    // and sits where it sat in its ancestors' content, draws its next one at once (a video's
    // frames), unless that one is being made already; a cell reused for another row is a new
    // place. Off by default (every frame pixel for pixel Renderer's); the simulator window turns
    // it on.
    void setPicturesWhenReady(bool on) { picturesWhenReady_ = on; }

    // The picture: cairo's premultiplied 32-bit ARGB in native byte order, rows stride bytes apart.
    int width() const;
    int height() const;
    int stride() const;
    const uint8_t* data() const;
    // The picture as Renderer::renderWindow answers it (straight RGBA); nullptr before an update.
    ui::ImagePtr image() const;

    // What the last update did.
    struct Stats {
        size_t views = 0;          // views taken stock of
        int64_t drawnPixels = 0;   // pixels drawn anew (the sum of the rectangles' areas)
        int64_t movedPixels = 0;   // pixels moved with a scrolled layer
        size_t coveredViews = 0;   // views left out, wholly under an opaque view drawn later
        size_t hiddenBackgrounds = 0;  // backgrounds left out, so covered
        size_t picturesLater = 0;  // places of pictures left out, drawn once they are ready
        bool fullRedraw = false;
    };
    const Stats& lastStats() const { return stats_; }

private:
    struct State;
    FrameRenderer(double scale, PictureCache* given);
    double scale_;
    bool picturesWhenReady_ = false;
    std::unique_ptr<PictureCache> ownPictures_;
    PictureCache* pictures_;
    std::unique_ptr<State> state_;
    // The jobs the cache told ended, not yet landed (told on the run loop).
    std::shared_ptr<std::vector<uint64_t>> ended_ = std::make_shared<std::vector<uint64_t>>();
    std::vector<PixelRect> damage_;
    Stats stats_;
};

}  // namespace render
