#include "Mall/ShopProductCell.h"

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Core/Goods.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

ShopProductCell::ShopProductCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

double ShopProductCell::setShopProductCellHeight() { return (screenWidth() - 40) * 0.5 * 305 / 335 + 85; }

ShopProductCell::Card ShopProductCell::makeCard(double x, int number) {
    const double side = (screenWidth() - 40) * 0.5;
    const double pictureHeight = side * 305 / 335;
    Card card;
    card.father = std::make_shared<ui::View>(ui::Rect{x, 10, side, pictureHeight + 75});
    card.father->setBackgroundColor(ui::Color::white());
    card.father->setBorderColor(rgb(153, 153, 153));
    card.father->setBorderWidth(1 / ui::Screen::main().scale());
    card.father->setUserInteractionEnabled(true);
    card.father->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [number](ShopProductCell& self, ui::GestureRecognizer&) { self.cardTapped(number); })));
    card.image = std::make_shared<ui::ImageView>(ui::Rect{0, 0, side, pictureHeight});
    card.image->setContentMode(ui::ContentMode::ScaleAspectFill);
    card.image->setClipsToBounds(true);
    card.father->addSubview(card.image);
    card.title = std::make_shared<ui::Label>(ui::Rect{8, pictureHeight + 8, side - 16, 18});
    card.title->setFont(ui::Font::systemFont(14));
    card.title->setTextColor(rgb(23, 23, 23));
    card.father->addSubview(card.title);
    card.price = std::make_shared<ui::Label>(ui::Rect{8, pictureHeight + 32, side - 16, 18});
    card.price->setFont(ui::Font::systemFont(15));
    card.price->setTextColor(rgb(237, 78, 23));
    card.father->addSubview(card.price);
    card.reserve = std::make_shared<ui::Label>(ui::Rect{8, pictureHeight + 52, side - 16, 15});
    card.reserve->setFont(ui::Font::systemFont(11));
    card.reserve->setTextColor(rgb(153, 153, 153));
    card.father->addSubview(card.reserve);
    contentView()->addSubview(card.father);
    return card;
}

std::shared_ptr<ShopProductCell> ShopProductCell::create() {
    auto cell = makeScreenWideCell<ShopProductCell>(setShopProductCellHeight());
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    const Card left = cell->makeCard(15, 1);
    const Card right = cell->makeCard(25 + (W - 40) * 0.5, 2);
    cell->fatherView1_ = left.father;
    cell->fatherView1_->setAccessibilityIdentifier("fatherView1");
    cell->imageView1_ = left.image;
    cell->imageView1_->setAccessibilityIdentifier("imageView1");
    cell->titleLab1_ = left.title;
    cell->titleLab1_->setAccessibilityIdentifier("titleLab1");
    cell->priceLab1_ = left.price;
    cell->reseverNum1_ = left.reserve;
    cell->reseverNum1_->setAccessibilityIdentifier("reseverNum1");
    cell->fatherView2_ = right.father;
    cell->fatherView2_->setAccessibilityIdentifier("fatherView2");
    cell->imageView2_ = right.image;
    cell->titleLab2_ = right.title;
    cell->priceLab2_ = right.price;
    cell->reseverNum2_ = right.reserve;
    return cell;
}

void ShopProductCell::fill(const Card& card, const Goods& goods) {
    card.image->setImageWithURL(VOZedor::checkURLStrWhit(goods.pic().imgValue()),
                                ui::Image::named("默认图500.png"));
    card.title->setText(goods.title());
    card.price->setText(goods.priceText());
    card.reserve->setText("库存：" + std::to_string(goods.reserve()));
}

void ShopProductCell::setShopProductCellWithDict1(const fnd::Value& dict1, const fnd::Value& dict2) {
    dict1_ = dict1;
    dict2_ = dict2;
    fill({fatherView1_, imageView1_, titleLab1_, priceLab1_, reseverNum1_}, dict1);
    const bool right = dict2.isDictionary();
    fatherView2_->setHidden(!right);
    if (right) fill({fatherView2_, imageView2_, titleLab2_, priceLab2_, reseverNum2_}, dict2);
}

void ShopProductCell::cardTapped(int card) {
    auto target = delegate();
    if (!target) return;
    auto& view = card == 1 ? *fatherView1_ : *fatherView2_;
    target->setShopProductCellDelegate(*this, view, card == 1 ? dict1_ : dict2_);
}

}  // namespace zarv
