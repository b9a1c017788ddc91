#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "ui/Geometry.h"
#include "ui/Image.h"

namespace ui {
class View;
class Window;
}  // namespace ui

namespace render {

class PictureCache;

// Draws view trees as the screen shows them: for each visible view (not hidden, alpha above 0),
// its transform, alpha, background with corner radius, clipping, its own paint(), its subviews
// (shifted by the bounds origin, which is a scroll view's content offset) and its border.
// Pending layout runs first. Pictures are drawn through a picture cache: the renderer's own, or
// one it is given (a frame renderer's, so that both draw from what either made). Main thread only.
class Renderer {
public:
    // Pixels per point; 0 takes the main screen's scale.
    explicit Renderer(double scale = 0);
    // Drawing through that cache, which outlives the renderer.
    Renderer(double scale, PictureCache& pictures);
    ~Renderer();
    Renderer(Renderer&&) noexcept;
    Renderer& operator=(Renderer&&) noexcept;

    double scale() const { return scale_; }
    PictureCache& pictures() const { return *pictures_; }

    // The window with everything it holds (the root page, presented pages, overlays) over a white
    // screen, the window's size in points. The window is drawn even before it was made visible.
    ui::ImagePtr renderWindow(ui::Window& window) const;
    // The view alone, its top-left corner at the picture's origin, on a transparent picture of
    // size points.
    ui::ImagePtr renderView(ui::View& view, ui::Size size) const;
    // renderWindow() written as a PNG file (atomically); false with the reason when it fails.
    bool writeWindowPNG(ui::Window& window, const std::filesystem::path& path, std::string* error = nullptr) const;

private:
    ui::ImagePtr render(ui::View& view, ui::Size size, bool screen) const;
    double scale_;
    std::unique_ptr<PictureCache> ownPictures_;
    PictureCache* pictures_;
};

}  // namespace render
