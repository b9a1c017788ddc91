/*
 * Draws a store's header and keeps its follow button in step with the follow state. The factory
 * builds the views and the toggle, a later call fills them from a store record, and presses go
 * through the login gate to care_, which reports states back through setupClose. A header made by
 * the bare constructor has none of these parts, so it must come from the factory before being
 * filled.
 */
#include "Mall/ShopHeadView.h"

#include "Core/QAVLoginUtil.h"
#include "Category/VOZedor.h"
#include "Core/Store.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"

namespace zarv {

ShopHeadView::ShopHeadView() = default;

std::shared_ptr<ShopHeadView> ShopHeadView::shopHeadView(double width) {
    auto head = std::make_shared<ShopHeadView>();
    // The height follows the width: 375 wide gives about 190. The frame is set first because the
    // child frames below are measured from its bounds.
    head->setFrame({0, 0, width, width * static_cast<double>(kHeightFactor)});
    const double W = head->bounds().width(), H = head->bounds().height();
    head->setBackgroundColor(ui::Color::black());
    head->setClipsToBounds(true);
    head->shopBigImage_ =
        kitImageView(*head, {.frame = head->bounds(), .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true});
    // Added after the banner and before the texts, so it darkens the picture behind the white
    // lettering without covering it.
    kitView(*head, {.frame = {0, H - 70, W, 70}, .background = ui::Color::rgba(0, 0, 0, 0.35)});
    head->shopHeadImg_ =
        kitImageView(*head, {.frame = {15, H - 60, 50, 50}, .borderWidth = 1, .borderColor = ui::Color::white()});
    head->shopName_ = kitLabel(*head, {.frame = {75, H - 55, W - 180, 20}, .size = 16, .weight = FontWeight::Bold,
                                       .color = ui::Color::white(), .id = "store.name"});
    head->isRZView_ = kitLabel(*head, {.frame = {75, H - 30, 58, 16}, .size = 10, .color = ui::Color::white(),
                                       .alignment = ui::TextAlignment::Center, .text = "认证店铺", .background = Palette::brand,
                                       .id = "store.verified"});
    head->isRZView_->setCornerRadius(2);
    head->isRZView_->setClipsToBounds(true);
    // Hidden until a record says the store is verified.
    head->isRZView_->setHidden(true);
    head->closeBtn_ = kitButton(*head, {.frame = {W - 90, H - 48, 75, 28},
                                        .action = fnd::bindWeak(head.get(), &ShopHeadView::closeBtnClick), .id = "store.follow"});
    head->care_ = StoreCareToggle::create(fnd::bindWeak(head.get(), &ShopHeadView::setupClose));
    // Gives the button its not-followed picture before a store is known.
    head->setupClose(0);
    return head;
}

void ShopHeadView::setShopHeadViewWithDict(const Store& record, std::shared_ptr<AppEnvironment> environment) {
    closeBtn_->setCornerRadius(1);
    closeBtn_->setClipsToBounds(true);
    shopName_->setText(record.name());
    shopHeadImg_->setImageWithURL(VOZedor::checkURLStrWhit(record.head().img()),
                                  ui::Image::named("默认图500.png"));
    shopHeadImg_->setContentMode(ui::ContentMode::ScaleAspectFill);
    shopHeadImg_->setClipsToBounds(true);
    shopBigImage_->setImageWithURL(VOZedor::checkURLStrWhit(record.infoPic().img()),
                                   ui::Image::named("默认图500.png"));
    isRZView_->setHidden(!record.isVerified());
    // The store's id and follow state are kept in care_ alone; storeId() and isClose() read them
    // from there.
    care_->reset(record.id(), record.isCare(), std::move(environment));
}

void ShopHeadView::setupClose(int32_t state) {
    closeBtn_->setImage(ui::Image::named(state != 0 ? "商家已关注" : "商家关注"), ui::Normal);
}

void ShopHeadView::closeBtnClick() {
    if (QAVLoginUtil::getLoginState()) care_->toggle();
}

}  // namespace zarv
