/*
 * Builds a goods row with fixed positions and refills it from a record. create() makes the
 * subviews once, and setUpLiebiaoCellWithDict() then uses them unchecked, so a cell has to come
 * from create(). The separator and the more button have state of their own: the first is moved by
 * setLeftCont(), the second is shown or hidden at each fill.
 */
#include "Widgets/LiebiaoCell.h"

#include "Category/SafeAccess.h"
#include "Category/VOZedorLabel.h"
#include "Core/GoodsPrice.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

LiebiaoCell::LiebiaoCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<LiebiaoCell> LiebiaoCell::create() {
    auto cell = makeScreenWideCell<LiebiaoCell>(kHeight);
    // Widths are worked out once from the cell's width here; the name, for example, starts at 115
    // and takes W - 125, which leaves 10 points at the right.
    const double W = cell->bounds().width();
    auto content = cell->contentView();
    cell->setBackgroundColor(ui::Color::white());
    cell->titleImageView_ = kitImageView(*content, {.frame = {10, 16, 95, 95}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                    .clips = true, .id = "goods.picture"});
    cell->nameLabel_ = kitLabel(*content, {.frame = {115, 14, W - 125, 38}, .size = 14, .color = Palette::dark, .lines = 2,
                                           .id = "goods.name"});
    cell->chandiLabel_ = kitLabel(*content, {.frame = {115, 54, 110, 16}, .size = 11, .color = Palette::secondary,
                                             .id = "goods.originText"});
    cell->numLabel_ = kitLabel(*content, {.frame = {225, 54, W - 235, 16}, .size = 11, .color = Palette::secondary,
                                          .alignment = ui::TextAlignment::Right, .id = "goods.hookedCount"});
    cell->baoyouLabel_ = kitLabel(*content, {.frame = {115, 72, W - 125, 14}, .size = 10, .color = Palette::brand,
                                             .id = "goods.freeShipping"});
    cell->priceLabel_ = kitLabel(*content, {.frame = {115, 88, 120, 24}, .size = 16, .color = VOZedorLabel::priceColor(),
                                            .id = "goods.price"});
    cell->yuanjiaLabel_ = kitLabel(*content, {.frame = {W - 110, 92, 100, 16}, .size = 11, .color = Palette::secondary,
                                              .alignment = ui::TextAlignment::Right, .id = "goods.listPrice"});
    // Half a point high and placed at 126.5, so it ends exactly at the row's fixed height of 127.
    cell->lineView_ = kitView(*content, {.frame = {10, kHeight - 0.5, W - 10, 0.5}, .background = Palette::divider});
    // The button starts at kHeight, below the normal row, so it has a place only when the list
    // makes the row 40 points taller. The action is bound weakly, because the cell owns the button
    // and a strong binding would keep both alive.
    cell->moreBtn_ = kitButton(*content, {.frame = {0, kHeight, W, 40}, .title = "查看更多", .titleColor = Palette::muted, .size = 14,
                                          .action = fnd::bindWeak(cell.get(), &LiebiaoCell::actionMore), .id = "row.more"});
    cell->moreBtn_->setHidden(true);
    return cell;
}

// Cells are reused, so each text, the picture and the more button's visibility are written at
// every fill. The separator edge is not touched and stays as last set.
void LiebiaoCell::setUpLiebiaoCellWithDict(const Goods& goods, uint64_t moreCount) {
    setSelectionStyle(SelectionStyle::None);
    titleImageView_->setImageWithURL(goods.pic().img(),
                                     ui::Image::named("默认图500.png"));
    nameLabel_->setText(goods.title());
    chandiLabel_->setText(goods.channel());
    numLabel_->setText(goods.identify());
    baoyouLabel_->setText(goods.note());
    priceLabel_->setAttributedText(
        VOZedorLabel::priceGeneralStyleStr(goodsDisplayPrice(goods), ui::Font::systemFont(16), std::nullopt, ui::Font::systemFont(11), std::nullopt));
    // A count of 0 has to hide the button again, since the cell may have shown it for an earlier
    // record.
    moreBtn_->setHidden(moreCount == 0);
    VOZedorLabel::configLabel(yuanjiaLabel_, goods.value());
}

void LiebiaoCell::actionMore() {
    // Without a callback the tap does nothing; the cell is passed so that one callback can serve
    // many rows.
    if (actionMoreBtn_) actionMoreBtn_(*this);
}

void LiebiaoCell::setLeftCont(double constant) {
    // The constant places the separator under the row: from the screen's edge under a list's
    // first row, indented under the others. The picture and the texts keep their place.
    leftCont_ = constant;
    const double W = bounds().width();
    ui::Rect f = lineView_->frame();
    // Only the left edge moves, as the width makes up for it: at a width of 375, an edge of 0
    // gives 375 points and an edge of 10 gives 365, both ending at the right side.
    lineView_->setFrame({constant, f.y(), W - constant, f.height()});
}

}  // namespace zarv
