/*
 * Builds a goods row whose subviews sit at fixed frames worked out from the main screen's width,
 * then fills them from a goods record. The whole layout comes from create(); the constructor alone
 * leaves the subview pointers null, so a row has to be made by create() before
 * setUpLiebiaoCellWithDict() is called on it.
 */
#include "Item/LiebiaoCell.h"

#include "Category/SafeAccess.h"
#include "Category/VOZedorLabel.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

// The 255.0 divisor keeps the fraction: 54 gives about 0.21, where integer division would give 0.
ui::Color rgb(int r, int g, int b) { return ui::Color::rgba(r / 255.0, g / 255.0, b / 255.0); }

}  // namespace

LiebiaoCell::LiebiaoCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<LiebiaoCell> LiebiaoCell::create() {
    auto cell = std::make_shared<LiebiaoCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, kHeight});
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    cell->picView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 16, 95, 95});
    cell->picView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->picView_->setClipsToBounds(true);
    content->addSubview(cell->picView_);
    // The text column starts at 115, which is the 10 margin, the 95 picture and a gap of 10. A
    // width of W - 125 leaves 10 free on the right, so 250 on a 375 wide screen.
    cell->titleLab_ = std::make_shared<ui::Label>(ui::Rect{115, 16, W - 125, 40});
    cell->titleLab_->setFont(ui::Font::systemFont(15));
    cell->titleLab_->setNumberOfLines(2);
    cell->titleLab_->setTextColor(rgb(54, 54, 54));
    content->addSubview(cell->titleLab_);
    cell->channelLab_ = std::make_shared<ui::Label>(ui::Rect{115, 60, W - 125, 18});
    cell->channelLab_->setFont(ui::Font::systemFont(12));
    cell->channelLab_->setTextColor(rgb(153, 153, 153));
    content->addSubview(cell->channelLab_);
    cell->priceLab_ = std::make_shared<ui::Label>(ui::Rect{115, 86, W - 125, 25});
    cell->priceLab_->setFont(ui::Font::systemFont(17));
    cell->priceLab_->setTextColor(VOZedorLabel::priceColor());
    content->addSubview(cell->priceLab_);
    cell->lineView_ = std::make_shared<ui::View>(ui::Rect{10, kHeight - 0.5, W - 10, 0.5});
    cell->lineView_->setBackgroundColor(rgb(218, 218, 218));
    content->addSubview(cell->lineView_);
    return cell;
}

// Each call writes the picture and all three texts, so a reused row keeps nothing of its earlier
// record.
void LiebiaoCell::setUpLiebiaoCellWithDict(const fnd::Value& goods) {
    setSelectionStyle(SelectionStyle::None);
    picView_->setImageWithURL(stringValueForKey(safeObjectForKey(goods, "pic"), "img"), ui::Image::named("默认图100.png"));
    titleLab_->setText(stringValueForKey(goods, "title"));
    channelLab_->setText(stringValueForKey(goods, "channel"));
    priceLab_->setText(VOZedorLabel::yuanTextWithFen(longlongForKey(goods, "price")));
}

}  // namespace zarv
