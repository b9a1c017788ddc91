/*
 * Shows one ad picture and passes taps on it to a callback. create() builds the picture and its
 * tap recogniser, setAdverisImageCellWithDict stores the ad and starts loading its image, and
 * imageTapped hands the stored ad on.
 */
#include "Mall/AdverisImageCell.h"

#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Core/HomeBannerRecord.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

AdverisImageCell::AdverisImageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

// The 30 is the two side margins and the 5 a strip left free under the picture. A width of 375
// gives 345 × 290 / 690 + 5 = 150. create() takes the same 30 and 5 off again for the picture's
// frame, so change them together.
double AdverisImageCell::setAdverisImageCellHeight(double W) { return (W - 30) * 290 / 690 + 5; }

std::shared_ptr<AdverisImageCell> AdverisImageCell::create() {
    auto cell = makeScreenWideCell<AdverisImageCell>(setAdverisImageCellHeight(screenWidth()));
    const ui::Rect bounds = cell->bounds();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->adverisImage_ = kitImageView(*cell->contentView(), {.frame = {15, 0, bounds.width() - 30, bounds.height() - 5},
                                                              .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true,
                                                              .id = "ad.image"});
    cell->adverisImage_->setUserInteractionEnabled(true);
    // The cell holds the picture, which holds the recogniser; a strong reference back to the cell
    // would keep all three alive.
    cell->adverisImage_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](AdverisImageCell& self, ui::GestureRecognizer&) { self.imageTapped(); })));
    return cell;
}

void AdverisImageCell::setAdverisImageCellWithDict(const HomeBannerRecord& ad) {
    imgDict_ = ad;
    adverisImage_->setImageWithURL(VOZedor::checkURLStrWhit(ad.pic().img()),
                                   ui::Image::named("默认图500.png"));
}

void AdverisImageCell::imageTapped() {
    // Without a callback a tap does nothing.
    if (adverisImageClick_) adverisImageClick_(imgDict_);
}

}  // namespace zarv
