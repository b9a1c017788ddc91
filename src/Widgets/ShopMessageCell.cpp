/*
 * Builds one store row and leaves the follow state to a StoreCareToggle. create() makes the
 * subviews and the toggle once; each refill writes the record into them and passes its id, flag
 * and environment to the toggle. A tap goes to the toggle, which reports the state to draw through
 * setupClose(). Cells have to come from create(), because the constructor alone leaves the
 * subviews and the toggle null.
 */
#include "Widgets/ShopMessageCell.h"

#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/Store.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"

namespace zarv {

ShopMessageCell::ShopMessageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ShopMessageCell> ShopMessageCell::create() {
    auto cell = makeScreenWideCell<ShopMessageCell>(setShopMessageCellHeight());
    const double W = cell->bounds().width();
    auto& content = *cell->contentView();
    content.setBackgroundColor(ui::Color::white());
    // The line runs from 15 to the cell's right edge: at W = 320 it is 305 wide.
    cell->lineView_ = kitView(content, {.frame = {15, 0, W - 15, 0.5}, .background = Palette::rule});
    cell->shopHead_ = kitImageView(content, {.frame = {15, 12, 46, 46}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                             .clips = true});
    // The name ends at 71 + W - 170 = W - 99, 14 short of the button at W - 85; at W = 320 that is
    // 221 against 235.
    cell->shopName_ = kitLabel(content, {.frame = {71, 14, W - 170, 20}, .size = 15, .color = Palette::ink, .id = "store.name"});
    kitLabel(content, {.frame = {71, 38, 40, 16}, .size = 12, .color = Palette::secondary, .text = "商品数"});
    cell->productNum_ = kitLabel(content, {.frame = {111, 38, 80, 16}, .size = 12, .color = Palette::brand, .id = "store.goodsCount"});
    // The cell owns the button and the toggle, so both callbacks bind it weakly; a strong capture
    // would have the cell keep itself alive.
    cell->isCloseBtn_ = kitButton(content, {.frame = {W - 85, 21, 70, 28}, .cornerRadius = 1, .clips = true, .borderWidth = 0.66,
                                            .borderColor = Palette::ink,
                                            .action = fnd::bindWeak(cell.get(), &ShopMessageCell::isCloseBtnClick),
                                            .id = "store.follow"});
    cell->care_ = StoreCareToggle::create(fnd::bindWeak(cell.get(), &ShopMessageCell::setupClose));
    return cell;
}

void ShopMessageCell::setShopMessageCellWithDict(const Store& record, std::shared_ptr<AppEnvironment> environment) {
    shopHead_->setImageWithURL(VOZedor::checkURLStrWhit(record.head().img()),
                               ui::Image::named("默认图100.png"));
    shopName_->setText(record.name());
    productNum_->setText(std::to_string(record.productCount()));
    // The three go in together, so the next tap on a reused cell acts for the store it now shows.
    care_->reset(record.id(), record.isCare(), std::move(environment));
}

void ShopMessageCell::setupClose(int32_t state) {
    isCloseBtn_->setImage(ui::Image::named(state != 0 ? "已关注" : "未关注"), ui::Normal);
}

void ShopMessageCell::isCloseBtnClick() { care_->toggle(); }

}  // namespace zarv
