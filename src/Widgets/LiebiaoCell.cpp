#include "Widgets/LiebiaoCell.h"

#include "Category/ColorHex.h"
#include "Category/PlainLabel.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorLabel.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

LiebiaoCell::LiebiaoCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<LiebiaoCell> LiebiaoCell::create() {
    auto cell = makeScreenWideCell<LiebiaoCell>(kHeight);
    const double W = cell->bounds().width();
    auto content = cell->contentView();
    cell->setBackgroundColor(ui::Color::white());
    cell->titleImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 16, 95, 95});
    cell->titleImageView_->setAccessibilityIdentifier("titleImageView");
    cell->titleImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->titleImageView_->setClipsToBounds(true);
    content->addSubview(cell->titleImageView_);
    cell->nameLabel_ = plainLabel({115, 14, W - 125, 38}, 14, rgb(54, 54, 54));
    cell->nameLabel_->setAccessibilityIdentifier("nameLabel");
    cell->nameLabel_->setNumberOfLines(2);
    content->addSubview(cell->nameLabel_);
    cell->chandiLabel_ = plainLabel({115, 54, 110, 16}, 11, rgb(153, 153, 153));
    cell->chandiLabel_->setAccessibilityIdentifier("chandiLabel");
    content->addSubview(cell->chandiLabel_);
    cell->numLabel_ = plainLabel({225, 54, W - 235, 16}, 11, rgb(153, 153, 153));
    cell->numLabel_->setAccessibilityIdentifier("numLabel");
    cell->numLabel_->setTextAlignment(ui::TextAlignment::Right);
    content->addSubview(cell->numLabel_);
    cell->baoyouLabel_ = plainLabel({115, 72, W - 125, 14}, 10, rgb(237, 78, 23));
    cell->baoyouLabel_->setAccessibilityIdentifier("baoyouLabel");
    content->addSubview(cell->baoyouLabel_);
    cell->priceLabel_ = plainLabel({115, 88, 120, 24}, 16, VOZedorLabel::priceColor());
    cell->priceLabel_->setAccessibilityIdentifier("priceLabel");
    content->addSubview(cell->priceLabel_);
    cell->yuanjiaLabel_ = plainLabel({W - 110, 92, 100, 16}, 11, rgb(153, 153, 153));
    cell->yuanjiaLabel_->setAccessibilityIdentifier("yuanjiaLabel");
    cell->yuanjiaLabel_->setTextAlignment(ui::TextAlignment::Right);
    content->addSubview(cell->yuanjiaLabel_);
    cell->lineView_ = std::make_shared<ui::View>(ui::Rect{10, kHeight - 0.5, W - 10, 0.5});
    cell->lineView_->setBackgroundColor(rgb(218, 218, 218));
    content->addSubview(cell->lineView_);
    cell->moreBtn_ = std::make_shared<ui::Button>(ui::Rect{0, kHeight, W, 40});
    cell->moreBtn_->setAccessibilityIdentifier("moreBtn");
    cell->moreBtn_->setTitle("查看更多", ui::Normal);
    cell->moreBtn_->setTitleColor(rgb(102, 102, 102), ui::Normal);
    cell->moreBtn_->titleLabel()->setFont(ui::Font::systemFont(14));
    cell->moreBtn_->setHidden(true);
    cell->moreBtn_->addAction(ui::TouchUpInside,
                              fnd::bindWeak(cell.get(), [](LiebiaoCell& self, ui::Control&) { self.actionMore(); }));
    content->addSubview(cell->moreBtn_);
    return cell;
}

void LiebiaoCell::setUpLiebiaoCellWithDict(const Goods& goods, uint64_t moreCount) {
    setSelectionStyle(SelectionStyle::None);
    titleImageView_->setImageWithURL(goods.pic().img(),
                                     ui::Image::named("默认图500.png"));
    nameLabel_->setText(goods.title());
    chandiLabel_->setText(goods.channel());
    numLabel_->setText(goods.identify());
    baoyouLabel_->setText(goods.note());
    // Fen are whole numbers: the yuan text is made exactly, never through a division.
    const std::string price =
        goods.type() == 1 ? VOZedorLabel::yuanTextWithFen(goods.priceFen()) : goods.priceText();
    priceLabel_->setAttributedText(
        VOZedorLabel::priceGeneralStyleStr(price, ui::Font::systemFont(16), std::nullopt, ui::Font::systemFont(11), std::nullopt));
    moreBtn_->setHidden(moreCount == 0);
    VOZedorLabel::configLabel(yuanjiaLabel_, goods.value());
}

void LiebiaoCell::actionMore() {
    if (actionMoreBtn_) actionMoreBtn_(*this);
}

void LiebiaoCell::setLeftCont(double constant) {
    // The constant places the separator under the row: from the screen's edge under a list's
    // first row, indented under the others. The picture and the texts keep their place.
    leftCont_ = constant;
    const double W = ui::Screen::main().bounds().width();
    ui::Rect f = lineView_->frame();
    lineView_->setFrame({constant, f.y(), W - constant, f.height()});
}

}  // namespace zarv
