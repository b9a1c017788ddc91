#pragma once

#include <filesystem>
#include <string>

#include "ui/Geometry.h"
#include "ui/Image.h"

namespace ui {
class View;
class Window;
}  // namespace ui

namespace render {

// Draws view trees as the screen shows them: for each visible view (not hidden, alpha above 0),
// its transform, alpha, background with corner radius, clipping, its own paint(), its subviews
// (shifted by the bounds origin, which is a scroll view's content offset) and its border.
// Pending layout runs first. Main thread only.
class Renderer {
public:
    // Pixels per point; 0 takes the main screen's scale.
    explicit Renderer(double scale = 0);
    double scale() const { return scale_; }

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
};

}  // namespace render
