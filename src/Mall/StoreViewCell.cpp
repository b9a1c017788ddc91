#include "Mall/StoreViewCell.h"

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/Goods.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

std::shared_ptr<ui::Label> alignedLabel(ui::Rect frame, double size, ui::Color color, ui::TextAlignment alignment) {
    auto lab = std::make_shared<ui::Label>(frame);
    lab->setFont(ui::Font::systemFont(size));
    lab->setTextColor(color);
    lab->setTextAlignment(alignment);
    return lab;
}

}  // namespace

StoreViewCell::StoreViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<StoreViewCell> StoreViewCell::create() {
    auto cell = makeScreenWideCell<StoreViewCell>(setStoreViewCellHeight());
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->contentView()->setBackgroundColor(ui::Color::white());
    auto band = std::make_shared<ui::View>(ui::Rect{0, 0, W, 10});
    band->setBackgroundColor(rgb(242, 242, 242));
    cell->contentView()->addSubview(band);

    cell->storeHeader_ = std::make_shared<ui::ImageView>(ui::Rect{15, 25, 50, 50});
    cell->storeHeader_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->storeHeader_->setClipsToBounds(true);
    cell->storeHeader_->setBorderColor(rgb(102, 102, 102));
    cell->storeHeader_->setBorderWidth(0.66);
    cell->contentView()->addSubview(cell->storeHeader_);
    cell->storeName_ = alignedLabel({75, 25, W - 180, 20}, 15, rgb(23, 23, 23), ui::TextAlignment::Left);
    cell->storeName_->setAccessibilityIdentifier("storeName");
    cell->contentView()->addSubview(cell->storeName_);

    cell->enterBtn_ = std::make_shared<ui::Button>(ui::Rect{W - 95, 35, 80, 30});
    cell->enterBtn_->setAccessibilityIdentifier("enterBtn");
    cell->enterBtn_->setTitle("进店逛逛", ui::Normal);
    cell->enterBtn_->setTitleColor(rgb(237, 78, 23), ui::Normal);
    cell->enterBtn_->titleLabel()->setFont(ui::Font::systemFont(13));
    cell->enterBtn_->setBorderColor(rgb(237, 78, 23));
    cell->enterBtn_->setBorderWidth(0.5);
    cell->enterBtn_->setCornerRadius(2);
    cell->enterBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](StoreViewCell& self, ui::Control&) { self.getInShop(); }));
    cell->contentView()->addSubview(cell->enterBtn_);

    // The two counts side by side under the store.
    cell->zarvNumView_ = std::make_shared<ui::View>(ui::Rect{0, 90, W, 50});
    cell->contentView()->addSubview(cell->zarvNumView_);
    cell->zarvNum_ = alignedLabel({0, 5, W / 2, 20}, 16, rgb(23, 23, 23), ui::TextAlignment::Center);
    cell->zarvNum_->setAccessibilityIdentifier("zarvNum");
    cell->attNum_ = alignedLabel({W / 2, 5, W / 2, 20}, 16, rgb(23, 23, 23), ui::TextAlignment::Center);
    cell->attNum_->setAccessibilityIdentifier("attNum");
    cell->zarvNumView_->addSubview(cell->zarvNum_);
    cell->zarvNumView_->addSubview(cell->attNum_);
    auto goodsTitle = alignedLabel({0, 27, W / 2, 16}, 12, rgb(153, 153, 153), ui::TextAlignment::Center);
    goodsTitle->setText("全部商品");
    auto careTitle = alignedLabel({W / 2, 27, W / 2, 16}, 12, rgb(153, 153, 153), ui::TextAlignment::Center);
    careTitle->setText("关注人数");
    cell->zarvNumView_->addSubview(goodsTitle);
    cell->zarvNumView_->addSubview(careTitle);
    auto divider = std::make_shared<ui::View>(ui::Rect{W / 2, 8, 0.5, 34});
    divider->setBackgroundColor(rgb(220, 220, 220));
    cell->zarvNumView_->addSubview(divider);
    return cell;
}

void StoreViewCell::setStoreViewCellWithDict(const Goods& goods) {
    const Store store = goods.store();
    messageDict_ = store.value();
    zarvNum_->setText(std::to_string(store.productCount()));
    attNum_->setText(std::to_string(store.totalCare()));
    storeName_->setText(store.name());
    storeHeader_->setImageWithURL(VOZedor::checkURLStrWhit(store.head().imgValue()),
                                  ui::Image::named("默认图500.png"));
}

void StoreViewCell::getInShop() {
    if (getInShopBlock_) getInShopBlock_(messageDict_);
}

}  // namespace zarv
