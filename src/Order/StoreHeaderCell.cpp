#include "Order/StoreHeaderCell.h"

#include "Category/NotificationCenterMainQueue.h"
#include "Category/SafeAccess.h"
#include "Order/MyOrderFatherController.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<StoreHeaderCell> StoreHeaderCell::create() {
    auto cell = std::make_shared<StoreHeaderCell>();
    cell->contentView()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](StoreHeaderCell& self, ui::GestureRecognizer&) { self.tap(); })));
    return cell;
}

StoreHeaderCell::StoreHeaderCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {
    const double W = ui::Screen::main().bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    auto gap = std::make_shared<ui::View>(ui::Rect{0, 0, W, 10});
    gap->setBackgroundColor(ui::Color::hex(0xefefef));
    contentView()->addSubview(gap);
    storeHeadImage_ = std::make_shared<ui::ImageView>(ui::Rect{15, 22, 32, 32});
    storeHeadImage_->setCornerRadius(16);
    storeHeadImage_->setClipsToBounds(true);
    contentView()->addSubview(storeHeadImage_);
    storeName_ = std::make_shared<ui::Label>(ui::Rect{57, 22, W - 150, 32});
    storeName_->setAccessibilityIdentifier("storeName");
    storeName_->setFont(ui::Font::systemFont(15));
    storeName_->setTextColor(ui::Color::hex(0x333333));
    contentView()->addSubview(storeName_);
    payClassLab_ = std::make_shared<ui::Label>(ui::Rect{W - 95, 22, 80, 32});
    payClassLab_->setAccessibilityIdentifier("payClassLab");
    payClassLab_->setFont(ui::Font::systemFont(14));
    payClassLab_->setTextColor(ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0));
    payClassLab_->setTextAlignment(ui::TextAlignment::Right);
    contentView()->addSubview(payClassLab_);
}

void StoreHeaderCell::setupStoreHeaderCellWithDict(const Store& store, OrderStatus classNum) {
    storeId_ = std::to_string(store.id());
    storeName_->setText(store.name());
    storeHeadImage_->setImageWithURL(store.head().img(), ui::Image::named("默认图100.png"));
    switch (classNum) {
        case OrderStatus::NotPaid: payClassLab_->setText("待付款"); break;
        case OrderStatus::Paid: payClassLab_->setText("待发货"); break;
        case OrderStatus::Shipped: payClassLab_->setText("待收货"); break;
        case OrderStatus::Completed: payClassLab_->setText("已完成"); break;
        // An unknown status shows none rather than what an earlier order of the reused row showed.
        default: payClassLab_->setText(""); break;
    }
}

void StoreHeaderCell::tap() {
    postSafeNotification(fnd::NotificationCenter::defaultCenter(), kTiaozhuantongzhi,
                         fnd::Value::dict({{"name", "ShopHomeController"}, {"storeId", storeId_}}));
}

}  // namespace zarv
