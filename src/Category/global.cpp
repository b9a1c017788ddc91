/*
 * Makes plain colour pictures and converts design lengths to points.
 */
#include "Category/global.h"

#include "Category/ImageExtension.h"
#include "ui/Screen.h"

namespace zarv {

ui::ImagePtr global::createImageWithColor(ui::Color color) { return imageWithColor(color); }

double global::pxTopt(double value) {
    double width = ui::Screen::main().bounds().width();
    // For a value of 30 this gives 12.8, the next case 16.56, and other widths 15.
    if (width == 320) return value * 0.5 * 0.8533333333333334;
    if (width == 414) return value * 0.5 * 1.104;
    return value * 0.5;
}

}  // namespace zarv
