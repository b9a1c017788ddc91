/*
 * Builds a store row once and refills it for each goods record. create() lays the subviews out
 * from the cell's width and ties the button to getInShop(). setStoreViewCellWithDict() writes into
 * those subviews, so it needs a cell made by create(): the constructor alone leaves their pointers
 * null. It also keeps the store, which a tap later passes to the block.
 */
#include "Mall/StoreViewCell.h"

#include <utility>

#include "Category/VOZedor.h"
#include "Core/Goods.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"

namespace zarv {

StoreViewCell::StoreViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<StoreViewCell> StoreViewCell::create() {
    auto cell = makeScreenWideCell<StoreViewCell>(setStoreViewCellHeight());
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    auto& content = *cell->contentView();
    content.setBackgroundColor(ui::Color::white());
    kitView(content, {.frame = {0, 0, W, 10}, .background = Palette::pageBackground});

    cell->storeHeader_ = kitImageView(content, {.frame = {15, 25, 50, 50}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                .clips = true, .borderWidth = 0.66, .borderColor = Palette::muted});
    // The name stops 10 short of the button: at W = 375 it runs from 75 to 270, and the button
    // from 280 to 360.
    cell->storeName_ = kitLabel(content, {.frame = {75, 25, W - 180, 20}, .size = 15, .color = Palette::ink, .id = "store.name"});
    // The cell owns the button, so an action holding the cell strongly would keep both alive.
    cell->enterBtn_ = kitButton(content, {.frame = {W - 95, 35, 80, 30}, .title = "进店逛逛", .titleColor = Palette::brand, .size = 13,
                                          .cornerRadius = 2, .borderWidth = 0.5, .borderColor = Palette::brand,
                                          .action = fnd::bindWeak(cell.get(), &StoreViewCell::getInShop), .id = "store.enter"});

    // The two counts side by side under the store, each over its caption.
    cell->zarvNumView_ = kitView(content, {.frame = {0, 90, W, 50}});
    // Frames below are relative to this view, which starts at 90: a count at y 5 sits at 95 in the
    // cell.
    auto& counts = *cell->zarvNumView_;
    const auto count = [&](double x, const char* id) {
        return kitLabel(counts, {.frame = {x, 5, W / 2, 20}, .size = 16, .color = Palette::ink, .alignment = ui::TextAlignment::Center,
                                 .id = id});
    };
    cell->zarvNum_ = count(0, "store.goodsCount");
    cell->attNum_ = count(W / 2, "store.followerCount");
    for (const auto& [x, caption] : {std::pair{0.0, "全部商品"}, std::pair{W / 2, "关注人数"}})
        kitLabel(counts, {.frame = {x, 27, W / 2, 16}, .size = 12, .color = Palette::secondary, .alignment = ui::TextAlignment::Center,
                          .text = caption});
    kitView(counts, {.frame = {W / 2, 8, 0.5, 34}, .background = Palette::rule});
    return cell;
}

void StoreViewCell::setStoreViewCellWithDict(const Goods& goods) {
    const Store store = goods.store();
    // Kept in step with the labels, so that the button hands over the store on show.
    messageDict_ = store;
    zarvNum_->setText(std::to_string(store.productCount()));
    attNum_->setText(std::to_string(store.totalCare()));
    storeName_->setText(store.name());
    storeHeader_->setImageWithURL(VOZedor::checkURLStrWhit(store.head().img()),
                                  ui::Image::named("默认图500.png"));
}

void StoreViewCell::getInShop() {
    // Calling an empty std::function throws, so a tap without a block does nothing.
    if (getInShopBlock_) getInShopBlock_(messageDict_);
}

}  // namespace zarv
