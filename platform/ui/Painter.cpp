/*
 * Splits a non-empty resizable image into source and target parts under ScaleToFill, and passes
 * every other case to drawImage() whole.
 */
#include "ui/Painter.h"

#include "ui/Image.h"

namespace ui {

void Painter::drawViewImage(const Image& image, const Rect& rect, ContentMode mode) {
    if (!image.isResizable() || image.empty() || mode != ContentMode::ScaleToFill) {
        drawImage(image, rect, mode);
        return;
    }
    for (const auto& part : image.stretchedParts(rect)) drawImagePart(image, part.source, part.target);
}

}  // namespace ui
