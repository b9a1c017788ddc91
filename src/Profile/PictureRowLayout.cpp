/*
 * Gives single-picture rows their height and content. Callers size the cell from height() before
 * layOut(), which copies the cell's bounds into the picture's frame.
 */
#include "Profile/PictureRowLayout.h"

#include "Widgets/ImageViewOptions.h"
#include "ui/Image.h"

namespace zarv {

// The factor is exactly 19/32, so widening it from float loses nothing: a width of 320 gives 190.
double PictureRowLayout::height(double W) { return W * static_cast<double>(0.59375f); }

std::shared_ptr<ui::ImageView> PictureRowLayout::layOut(ui::TableViewCell& cell, const std::string& picture, const std::string& id) {
    cell.setBackgroundColor(ui::Color::white());
    cell.setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    return kitImageView(*cell.contentView(), {.frame = cell.bounds(), .image = ui::Image::named(picture),
                                              .contentMode = ui::ContentMode::ScaleAspectFit, .id = id});
}

}  // namespace zarv
