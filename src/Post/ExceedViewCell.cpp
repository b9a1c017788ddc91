/*
 * Lays out a 90 point row once and then refills the same views for each goods record. The child
 * views are made in create(), not in the constructor, so a cell must come from create() before it
 * is filled or highlighted. Colours that depend on touch are set in setHighlighted(), apart from
 * the filling.
 */
#include "Post/ExceedViewCell.h"

#include "Category/VOZedor.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorLabel.h"
#include "Core/Goods.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Image.h"

namespace zarv {

ExceedViewCell::ExceedViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ExceedViewCell> ExceedViewCell::create() {
    auto cell = makeScreenWideCell<ExceedViewCell>(90);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    auto content = cell->contentView();
    // The card takes 80 of the row's 90 points, which leaves a 10 point gap between one card and
    // the next.
    cell->backgroundV_ = kitView(*content, {.frame = {10, 0, W - 20, 80}, .background = ui::Color::white(), .id = "card.backdrop"});
    auto& card = *cell->backgroundV_;
    cell->myImageView_ = kitImageView(card, {.frame = {10, 10, 60, 60}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                             .clips = true, .borderWidth = 0.5, .borderColor = Palette::hairline,
                                             .id = "card.picture"});
    cell->isCertifyImg_ =
        kitImageView(card, {.frame = {10, 10, 16, 16}, .image = ui::Image::named("exceed_certified"), .id = "card.verifiedMark"});
    // The title ends 30 points inside the card: at W = 375 it runs from 80 to 325 of a card 355
    // wide.
    cell->titleLab_ = kitLabel(card, {.frame = {80, 10, W - 130, 40}, .size = 15, .color = Palette::body, .lines = 2, .id = "row.title"});
    cell->priceLab_ = kitLabel(card, {.frame = {80, 52, W - 90, 20}, .id = "row.price"});
    // The button-like label ends 30 points from the screen's right edge (20 inside the card).
    cell->buyLab_ = kitLabel(card, {.frame = {W - 30 - 10 - 60, 50, 60, 22}, .size = 12, .color = ui::Color::white(),
                                    .alignment = ui::TextAlignment::Center, .background = Palette::brand, .id = "goods.buyText"});
    cell->buyLab_->setCornerRadius(2.5);
    cell->buyLab_->setClipsToBounds(true);
    // The line hangs on the content view, below the card, and ends exactly at the row's 90 points.
    cell->lineView_ = kitView(*content, {.frame = {10, 89.5, W - 20, 0.5}, .background = Palette::hairline});
    return cell;
}

void ExceedViewCell::setExceedViewCellWithDict(const Goods& goods) {
    // Set on every call, shown or hidden, so that a reused cell does not keep the mark of its
    // former goods.
    isCertifyImg_->setHidden(goods.accept() != 1);
    myImageView_->setImageWithURL(VOZedor::checkURLStrWhit(goods.pic().img()), ui::Image::named("默认图500.png"));
    titleLab_->setText(goods.title());
    priceLab_->setAttributedText(VOZedorLabel::priceGeneralStyleStr(goods.sentPriceText()));
    buyLab_->setText(goods.type() == 2 ? "去报名" : "去购买");
}

void ExceedViewCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    // The selection style is None, so this colour change on the card is the row's touch feedback.
    backgroundV_->setBackgroundColor(highlighted ? Palette::groupBackground : ui::Color::white());
}

}  // namespace zarv
