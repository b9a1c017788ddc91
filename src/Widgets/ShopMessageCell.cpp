#include "Widgets/ShopMessageCell.h"

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/Store.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

ShopMessageCell::ShopMessageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ShopMessageCell> ShopMessageCell::create() {
    auto cell = makeScreenWideCell<ShopMessageCell>(setShopMessageCellHeight());
    const double W = cell->bounds().width();
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->lineView_ = std::make_shared<ui::View>(ui::Rect{15, 0, W - 15, 0.5});
    cell->lineView_->setBackgroundColor(rgb(220, 220, 220));
    cell->contentView()->addSubview(cell->lineView_);
    cell->shopHead_ = std::make_shared<ui::ImageView>(ui::Rect{15, 12, 46, 46});
    cell->shopHead_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->shopHead_->setClipsToBounds(true);
    cell->contentView()->addSubview(cell->shopHead_);
    cell->shopName_ = std::make_shared<ui::Label>(ui::Rect{71, 14, W - 170, 20});
    cell->shopName_->setAccessibilityIdentifier("shopName");
    cell->shopName_->setFont(ui::Font::systemFont(15));
    cell->shopName_->setTextColor(rgb(23, 23, 23));
    cell->contentView()->addSubview(cell->shopName_);
    auto goods = std::make_shared<ui::Label>(ui::Rect{71, 38, 40, 16});
    goods->setFont(ui::Font::systemFont(12));
    goods->setTextColor(rgb(153, 153, 153));
    goods->setText("商品数");
    cell->contentView()->addSubview(goods);
    cell->productNum_ = std::make_shared<ui::Label>(ui::Rect{111, 38, 80, 16});
    cell->productNum_->setAccessibilityIdentifier("productNum");
    cell->productNum_->setFont(ui::Font::systemFont(12));
    cell->productNum_->setTextColor(rgb(237, 78, 23));
    cell->contentView()->addSubview(cell->productNum_);
    cell->isCloseBtn_ = std::make_shared<ui::Button>(ui::Rect{W - 85, 21, 70, 28});
    cell->isCloseBtn_->setAccessibilityIdentifier("isCloseBtn");
    cell->isCloseBtn_->setCornerRadius(1);
    cell->isCloseBtn_->setClipsToBounds(true);
    cell->isCloseBtn_->setBorderColor(rgb(23, 23, 23));
    cell->isCloseBtn_->setBorderWidth(0.66);
    cell->isCloseBtn_->addAction(ui::TouchUpInside,
                                 fnd::bindWeak(cell.get(), [](ShopMessageCell& self, ui::Control&) { self.isCloseBtnClick(); }));
    cell->contentView()->addSubview(cell->isCloseBtn_);
    cell->care_ = StoreCareToggle::create(fnd::bindWeak(cell.get(), &ShopMessageCell::setupClose));
    return cell;
}

void ShopMessageCell::setShopMessageCellWithDict(const fnd::Value& store) {
    messageDict_ = store;
    const Store record(store);
    shopHead_->setImageWithURL(VOZedor::checkURLStrWhit(record.head().imgValue()),
                               ui::Image::named("默认图100.png"));
    shopName_->setText(record.name());
    productNum_->setText(std::to_string(record.productCount()));
    care_->reset(record.id(), record.isCare());
}

void ShopMessageCell::setupClose(int32_t state) {
    isCloseBtn_->setImage(ui::Image::named(state != 0 ? "已关注" : "未关注"), ui::Normal);
}

void ShopMessageCell::isCloseBtnClick() { care_->toggle(); }

}  // namespace zarv
