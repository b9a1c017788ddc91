#pragma once

#include <string>
#include <vector>

#include "ui/AttributedText.h"
#include "ui/Color.h"
#include "ui/ContentMode.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/TextStyle.h"

namespace ui {

class Image;

// What a view's paint() draws with. The renderer implements it on cairo; tests use
// RecordingPainter. Coordinates are the painting view's bounds coordinates (the renderer sets up
// the translation, clipping and alpha of each view before calling paint()).
class Painter {
public:
    virtual ~Painter() = default;

    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void scale(double sx, double sy) = 0;
    // Turns the axes clockwise (y points down) by radians around the current origin.
    virtual void rotate(double radians) = 0;
    // Intersects the clip with the rectangle (rounded by cornerRadius).
    virtual void clipToRect(const Rect& rect, double cornerRadius = 0) = 0;
    // The same with each corner its own radius (radii that overlap are scaled down alike).
    virtual void clipToRoundedRect(const Rect& rect, const CornerRadii& radii) = 0;
    // Multiplies the alpha of what is drawn next (until restore()).
    virtual void setAlpha(double alpha) = 0;

    // Blurs what is already drawn under the rectangle (rounded by cornerRadius), radius in points.
    // A painter that cannot read back what it drew leaves it as it is.
    virtual void blurBackdrop(const Rect& rect, double radius, double cornerRadius = 0) {
        (void)rect, (void)radius, (void)cornerRadius;
    }

    virtual void fillRect(const Rect& rect, Color color, double cornerRadius = 0) = 0;
    virtual void strokeRect(const Rect& rect, Color color, double lineWidth, double cornerRadius = 0) = 0;
    virtual void fillRoundedRect(const Rect& rect, Color color, const CornerRadii& radii) = 0;
    virtual void strokeRoundedRect(const Rect& rect, Color color, double lineWidth, const CornerRadii& radii) = 0;
    // The rectangle's outline drawn in dashes: pattern alternates on and off lengths in points.
    virtual void strokeDashedRect(const Rect& rect, Color color, double lineWidth, const std::vector<double>& pattern) = 0;
    virtual void drawLine(Point from, Point to, Color color, double lineWidth) = 0;
    // The image placed in rect by the content mode. A renderer shows a placeholder box with the
    // image's name for an image that has no pixels.
    virtual void drawImage(const Image& image, const Rect& rect, ContentMode mode = ContentMode::ScaleToFill) = 0;
    // The part `source` (in the image's points) drawn into rect.
    virtual void drawImagePart(const Image& image, const Rect& source, const Rect& rect) = 0;
    // Text laid out from the top of rect; runs without a font or colour use font and color.
    virtual void drawText(const AttributedText& text, const Rect& rect, const Font& font, Color color,
                          const TextLayoutOptions& options) = 0;

    void drawText(const std::string& text, const Rect& rect, const Font& font, Color color,
                  const TextLayoutOptions& options = {}) {
        drawText(AttributedText(text), rect, font, color, options);
    }

    // A view's picture: a stretchable picture filling rect (ScaleToFill) in its parts, any other
    // as drawImage() places it.
    void drawViewImage(const Image& image, const Rect& rect, ContentMode mode);
};

}  // namespace ui
