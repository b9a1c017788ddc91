#include "Post/ExceedViewCell.h"

#include "Category/VOZedor.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorLabel.h"
#include "Core/Goods.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

ExceedViewCell::ExceedViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ExceedViewCell> ExceedViewCell::create() {
    auto cell = std::make_shared<ExceedViewCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, 90});
    cell->setSelectionStyle(SelectionStyle::None);
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    cell->backgroundV_ = std::make_shared<ui::View>(ui::Rect{10, 0, W - 20, 80});
    cell->backgroundV_->setAccessibilityIdentifier("backgroundV");
    cell->backgroundV_->setBackgroundColor(ui::Color::white());
    content->addSubview(cell->backgroundV_);
    cell->myImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, 60, 60});
    cell->myImageView_->setAccessibilityIdentifier("myImageView");
    cell->myImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->myImageView_->setClipsToBounds(true);
    cell->myImageView_->setBorderWidth(0.5);
    cell->myImageView_->setBorderColor(ui::Color::rgba(226 / 255.0, 226 / 255.0, 226 / 255.0));
    cell->backgroundV_->addSubview(cell->myImageView_);
    cell->isCertifyImg_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, 16, 16});
    cell->isCertifyImg_->setAccessibilityIdentifier("isCertifyImg");
    cell->isCertifyImg_->setImage(ui::Image::named("exceed_certified"));
    cell->backgroundV_->addSubview(cell->isCertifyImg_);
    cell->titleLab_ = std::make_shared<ui::Label>(ui::Rect{80, 10, W - 130, 40});
    cell->titleLab_->setAccessibilityIdentifier("titleLab");
    cell->titleLab_->setFont(ui::Font::systemFont(15));
    cell->titleLab_->setNumberOfLines(2);
    cell->titleLab_->setTextColor(ui::Color::rgba(51 / 255.0, 51 / 255.0, 51 / 255.0));
    cell->backgroundV_->addSubview(cell->titleLab_);
    cell->priceLab_ = std::make_shared<ui::Label>(ui::Rect{80, 52, W - 90, 20});
    cell->priceLab_->setAccessibilityIdentifier("priceLab");
    cell->backgroundV_->addSubview(cell->priceLab_);
    // The button-like label ends 30 points from the screen's right edge (20 inside the card).
    cell->buyLab_ = std::make_shared<ui::Label>(ui::Rect{W - 30 - 10 - 60, 50, 60, 22});
    cell->buyLab_->setAccessibilityIdentifier("buyLab");
    cell->buyLab_->setFont(ui::Font::systemFont(12));
    cell->buyLab_->setTextAlignment(ui::TextAlignment::Center);
    cell->buyLab_->setTextColor(ui::Color::white());
    cell->buyLab_->setBackgroundColor(ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0));
    cell->buyLab_->setCornerRadius(2.5);
    cell->buyLab_->setClipsToBounds(true);
    cell->backgroundV_->addSubview(cell->buyLab_);
    cell->lineView_ = std::make_shared<ui::View>(ui::Rect{10, 89.5, W - 20, 0.5});
    cell->lineView_->setBackgroundColor(ui::Color::rgba(226 / 255.0, 226 / 255.0, 226 / 255.0));
    content->addSubview(cell->lineView_);
    return cell;
}

void ExceedViewCell::setExceedViewCellWithDict(const fnd::Value& record) {
    const Goods goods(record);
    isCertifyImg_->setHidden(goods.accept() != 1);
    myImageView_->setImageWithURL(VOZedor::checkURLStrWhit(goods.pic().imgValue()), ui::Image::named("默认图500.png"));
    titleLab_->setText(goods.title());
    priceLab_->setAttributedText(VOZedorLabel::priceGeneralStyleStr(goods.priceValue()));
    buyLab_->setText(goods.type() == 2 ? "去报名" : "去购买");
}

void ExceedViewCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    backgroundV_->setBackgroundColor(highlighted ? ui::Color::rgba(240 / 255.0, 239 / 255.0, 239 / 255.0) : ui::Color::white());
}

}  // namespace zarv
