#pragma once

#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/TextStyle.h"

namespace render {

// An offscreen picture to draw into (the phone's image context at scale 1): one point is one
// pixel, the origin is the top-left corner and y points down. The axes move with translate,
// rotate and flipVertical. Pictures and texts are drawn with their tops toward −y of the current
// axes: upright unless the axes were flipped.
// Main thread only.
class PictureContext {
public:
    // A transparent picture of width × height pixels (each side from 1 to 16384; other sizes give
    // a context that draws nothing and takes no picture).
    PictureContext(int pixelWidth, int pixelHeight);
    // A picture of picture's pixel size that starts as picture drawn at its origin in its own
    // size: its pixels are taken over as they are, without the prepared copy drawing would make
    // of a picture drawn once.
    explicit PictureContext(const ui::Image& picture);
    ~PictureContext();
    PictureContext(const PictureContext&) = delete;
    PictureContext& operator=(const PictureContext&) = delete;

    bool isValid() const { return impl_ != nullptr; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }

    void translate(double dx, double dy);
    void rotate(double radians);
    // Mirrors the y axis (a scale by 1, −1).
    void flipVertical();
    // Saves and restores the axes.
    void save();
    void restore();

    // The picture stretched into rect.
    void drawImage(const ui::Image& image, const ui::Rect& rect);
    // The text laid out from the top of rect in the font and colour.
    void drawText(const std::string& text, const ui::Rect& rect, const ui::Font& font, ui::Color color,
                  const ui::TextLayoutOptions& options = {});

    // What was drawn, as a picture of scale 1, which takes the context's pixels: the context
    // draws nothing more and is no longer valid. nullptr for an invalid context.
    ui::ImagePtr takePicture();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_ = 0, height_ = 0;
};

}  // namespace render
