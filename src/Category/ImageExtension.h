#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

// Picture makers and picture operations. Pictures made here have scale 1 unless said otherwise.
namespace zarv {

// A 1 by 1 point picture filled with the colour.
ui::ImagePtr imageWithColor(ui::Color color);
// A picture of the size filled with the colour; with a radius above 0 only a rounded rectangle
// of that corner radius is filled and the corners stay transparent. An empty size, or one over
// 64 megapixels, gives nullptr.
ui::ImagePtr imageWithColor(ui::Color color, ui::Size size, double roundSize);

// A picture of the rectangle's size showing that part of the picture (outside it: transparent);
// nullptr for an empty rectangle or one over 64 megapixels.
ui::ImagePtr imageCroppingToRect(const ui::ImagePtr& image, const ui::Rect& rect);
// The picture redrawn at its own size.
ui::ImagePtr imageByCroppingSelf(const ui::ImagePtr& image);

// The picture stretched to size (points) keeping its corners: the cap insets (points) stay as
// they are, the middle band stretches. nullptr without a picture or for an empty size.
ui::ImagePtr resizableImage(const ui::ImagePtr& image, const ui::EdgeInsets& capInsets, ui::Size size);

// The picture made upright. An upright picture comes back as the same object.
ui::ImagePtr fixOrientation(const ui::ImagePtr& image);

// The picture under a dark frosted blur (box blur of radius 20 points in three passes,
// saturation 1.8, a tint of white 0.11 at alpha 0.73), at the picture's scale. A picture smaller
// than 1 by 1 point, or none, gives nullptr and logs an error.
ui::ImagePtr applyDarkEffect(const ui::ImagePtr& image);

}  // namespace zarv
