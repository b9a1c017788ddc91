/*
 * Shows two goods as tiles and reports a tap on either picture to a weakly held delegate. create
 * builds both tiles with the same lambda, and each recognizer remembers whether it belongs to the
 * second one. setUpTuijianWithDict keeps the goods next to the views it fills, so pictureTapped
 * can hand over the picture together with its goods.
 */
#include "Item/TuiJianCell.h"

#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Core/Goods.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

void fillTile(ui::ImageView& picture, ui::Label& label, const Goods& goods) {
    picture.setBackgroundColor(ui::Color::black());
    picture.setImageWithURL(goods.pic().img(), ui::Image::named("默认图500.png"));
    picture.setContentMode(ui::ContentMode::ScaleAspectFill);
    picture.setClipsToBounds(true);
    label.setText(goods.title());
}

}  // namespace

TuiJianCell::TuiJianCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

// The fraction is cut off: 320 gives 165, and 375 gives 193 rather than 193.36.
int32_t TuiJianCell::tuiJianCellHeight(double W) { return static_cast<int32_t>(W * 0.515625); }

std::shared_ptr<TuiJianCell> TuiJianCell::create() {
    auto cell = makeWhiteScreenWideCell<TuiJianCell>(tuiJianCellHeight(screenWidth()));
    const double W = cell->bounds().width(), H = cell->bounds().height();

    // At W = 320 and H = 165 a tile is 145 wide, with 10 points at both edges and between the
    // tiles. The picture is 119 high and the label runs from 123 to 155, leaving 10 below.
    const double tile = (W - 30) / 2, labelHeight = 36, pictureHeight = H - labelHeight - 10;
    cell->fartherView_ = kitView(*cell->contentView(), {.frame = {10, 0, tile, H}});
    cell->secondView_ = kitView(*cell->contentView(), {.frame = {20 + tile, 0, tile, H}, .id = "picks.second"});
    // Picture and label are references to the cell's members, so calling this also sets the fields
    // that the setup and tap methods use.
    auto build = [&](ui::View& parent, std::shared_ptr<ui::ImageView>& picture, std::shared_ptr<ui::Label>& label,
                     bool second) {
        picture = kitImageView(parent, {.frame = {0, 0, tile, pictureHeight}});
        picture->setUserInteractionEnabled(true);
        picture->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(fnd::bindWeak(
            cell.get(), [second](TuiJianCell& self, ui::GestureRecognizer&) { self.pictureTapped(second); })));
        label = kitLabel(parent, {.frame = {0, pictureHeight + 4, tile, labelHeight - 4},
                                  .size = 13,
                                  .color = Palette::charcoal,
                                  .lines = 2});
    };
    build(*cell->fartherView_, cell->imageView1_, cell->myLabel1_, false);
    build(*cell->secondView_, cell->imageView2_, cell->myLabel2_, true);
    cell->imageView1_->setAccessibilityIdentifier("goods.firstImage");
    cell->myLabel1_->setAccessibilityIdentifier("row.firstLabel");
    cell->myLabel2_->setAccessibilityIdentifier("row.secondLabel");
    return cell;
}

void TuiJianCell::setUpTuijianWithDict(const Goods& dict1, const Goods& dict2) {
    dict1_ = dict1;
    fillTile(*imageView1_, *myLabel1_, dict1);
    // The second goods count as present when they have a picture record; a title alone does not
    // show the tile.
    if (!dict2.pic().isNil()) {
        secondView_->setHidden(false);
        dict2_ = dict2;
        fillTile(*imageView2_, *myLabel2_, dict2);
    } else {
        secondView_->setHidden(true);
        // Cleared so that dict2() does not return the goods of an earlier row while the tile is
        // hidden.
        dict2_ = Goods();
    }
}

void TuiJianCell::pictureTapped(bool second) {
    // The locked pointer keeps the delegate alive during the call; if it is already gone, the tap
    // does nothing.
    auto d = delegate_.lock();
    if (!d) return;
    d->tuiJianCell(*this, second ? *imageView2_ : *imageView1_, second ? dict2_ : dict1_);
}

}  // namespace zarv
