/*
 * Builds the shop row above an order and turns a tap on it into a request for the shop page.
 * create() lays out the views and attaches the tap; setupStoreHeaderCellWithDict() then fills them
 * and keeps the shop id and the environment that tap() posts with, so it has to run before the row
 * can be touched.
 */
#include "Order/StoreHeaderCell.h"

#include "Category/SafeAccess.h"
#include "Order/MyOrderFatherController.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<StoreHeaderCell> StoreHeaderCell::create() {
    auto cell = makeLaidOutCell(kHeight, &StoreHeaderCell::buildViews);
    // The weak binding keeps the cell from owning itself through its content view and the
    // recognizer.
    cell->contentView()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](StoreHeaderCell& self, ui::GestureRecognizer&) { self.tap(); })));
    return cell;
}

StoreHeaderCell::StoreHeaderCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void StoreHeaderCell::buildViews() {
    const double W = bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    kitView(*contentView(), {.frame = {0, 0, W, 10}, .background = ui::Color::hex(0xefefef)});
    // Radius 16 is half the 32-point side, so the clipped picture is a circle.
    storeHeadImage_ = kitImageView(*contentView(), {.frame = {15, 22, 32, 32}, .cornerRadius = 16, .clips = true});
    storeName_ = kitLabel(*contentView(), {.frame = {57, 22, W - 150, 32}, .size = 15, .color = Palette::body,
                                           .id = "order.storeName"});
    // Placed from the right edge: at a width of 375 the label spans 280 to 360 and leaves a
    // 15-point margin.
    payClassLab_ = kitLabel(*contentView(), {.frame = {W - 95, 22, 80, 32}, .size = 14, .color = Palette::brand,
                                             .alignment = ui::TextAlignment::Right, .id = "order.status"});
}

// A reused row still carries its previous order, so the picture, name, status, id and environment
// are all replaced here.
void StoreHeaderCell::setupStoreHeaderCellWithDict(const Store& store, OrderStatus classNum, std::shared_ptr<AppEnvironment> environment) {
    environment_ = std::move(environment);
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
    postOrderJump(*environment_, "ShopHomeController", {{"storeId", storeId_}});
}

}  // namespace zarv
