/*
 * Fills a sideways strip with goods tiles and a closing tile, rebuilt in full for a new record. A
 * goods tile's tag is its index in messageArray_, so the array and the tiles must be replaced
 * together; a tap looks the goods up by that tag. The closing tile reports the topic itself.
 */
#include "Home/MainPageProductsCell.h"

#include "Category/ColorHex.h"
#include "Category/ViewAddition.h"
#include "Home/HomeTileStrip.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

MainPageProductsCell::MainPageProductsCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<MainPageProductsCell> MainPageProductsCell::create() {
    auto cell = makeScreenWideCell<MainPageProductsCell>(static_cast<double>(mainPageProductsCellHeight()));
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->contentView()->setBackgroundColor(ui::Color::white());

    cell->tLabel_ = kitLabel(*cell->contentView(), {.frame = {15, 12, W - 30, 36}, .size = 14, .color = Palette::ink,
                                                    .alignment = ui::TextAlignment::Center, .id = "row.caption"});

    cell->myScrollView_ = HomeTileStrip::make(*cell->contentView(), {0, 60, W, 205});

    // The strip ends at 265; after 20 free points the band fills 285 to 295, the fixed row height.
    cell->contentView()->addSubview(lineViewForColor(Palette::pale, {0, 285, W, 10}));
    return cell;
}

void MainPageProductsCell::setupMainPageProductsCell(const HomeGoodsStrip& ptheme) {
    setSelectionStyle(SelectionStyle::None);
    // Returns before anything is cleared, so a missing record leaves the last strip in place.
    if (!ptheme.exists()) return;
    ptMessage_ = ptheme.pt();
    tLabel_->setText(ptMessage_.title());
    messageArray_ = ptheme.ps();
    // The loop adds new tiles, so those of the previous record have to go first or they would stay
    // in the strip.
    removeAllSubviews(*myScrollView_);

    const size_t n = messageArray_.size();
    for (size_t i = 0; i < n; ++i) {
        const Goods goods = messageArray_.at(i);
        // The step of 170 is a 165 tile and a gap of 5: the first tile starts at 10, the second at
        // 180.
        auto tile = HomeTileStrip::addTile(*myScrollView_,
                                           {.frame = {10 + i * 170.0, 0, 165, 205}, .background = rgb(245, 245, 245),
                                            .borderWidth = 0.5, .borderColor = rgb(187, 187, 187)},
                                           static_cast<int64_t>(i), fnd::bindWeak(this, &MainPageProductsCell::productTapAction));

        kitImageView(*tile, {.frame = {0, 0, 165, 150}, .contentMode = ui::ContentMode::ScaleAspectFill,
                             .background = ui::Color::black(), .clips = true})
            ->setImageWithURL(goods.pic().img(), ui::Image::named("默认图500.png"));
        kitLabel(*tile, {.frame = {10, 162, 145, 13}, .size = 12, .color = Palette::ink, .alignment = ui::TextAlignment::Center,
                         .text = goods.title()});
        kitLabel(*tile, {.frame = {10, 181, 145, 12}, .size = 12, .color = Palette::brand, .alignment = ui::TextAlignment::Center,
                         .text = goods.priceText()});
    }

    // Takes the place after the last goods; with no goods it stands alone at 10.
    auto more = kitImageView(*myScrollView_, {.frame = {10 + n * 170.0, 0, 165, 205}, .image = ui::Image::named("首页商品查看更多"),
                                              .background = ui::Color::white()});
    more->setUserInteractionEnabled(true);
    more->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](MainPageProductsCell& self, ui::GestureRecognizer&) { self.pthemeBtnAction(); })));
    // The 185 is 10 before the tiles, 165 for the closing tile and 10 after it; three goods give a
    // width of 695.
    myScrollView_->setContentSize({n * 170.0 + 185, 205});
    // A reused cell may have been left scrolled, and the new goods should show from the first one.
    myScrollView_->setContentOffset({0, 0});
}

void MainPageProductsCell::productTapAction(int64_t tag) {
    // A tag outside the current array is ignored, so at() is not asked for goods that are not
    // there.
    if (!productAction_ || tag < 0 || static_cast<size_t>(tag) >= messageArray_.size()) return;
    // Called through a copy, so a handler that replaces productAction_ does not destroy the
    // function it is running in.
    auto action = productAction_;
    action(messageArray_.at(static_cast<size_t>(tag)));
}

void MainPageProductsCell::pthemeBtnAction() {
    if (!pthemeAction_ || ptMessage_.isNil()) return;
    auto action = pthemeAction_;
    action(ptMessage_);
}

}  // namespace zarv
