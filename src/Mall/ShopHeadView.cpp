#include "Mall/ShopHeadView.h"

#include "Core/QAVLoginUtil.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/Store.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

ShopHeadView::ShopHeadView() = default;

std::shared_ptr<ShopHeadView> ShopHeadView::shopHeadView() {
    auto head = std::make_shared<ShopHeadView>();
    const double W = ui::Screen::main().bounds().width();
    const double H = W * static_cast<double>(kHeightFactor);
    head->setFrame({0, 0, W, H});
    head->setBackgroundColor(ui::Color::black());
    head->setClipsToBounds(true);
    head->shopBigImage_ = std::make_shared<ui::ImageView>(head->bounds());
    head->shopBigImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
    head->shopBigImage_->setClipsToBounds(true);
    head->addSubview(head->shopBigImage_);
    auto shade = std::make_shared<ui::View>(ui::Rect{0, H - 70, W, 70});
    shade->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.35));
    head->addSubview(shade);
    head->shopHeadImg_ = std::make_shared<ui::ImageView>(ui::Rect{15, H - 60, 50, 50});
    head->shopHeadImg_->setBorderColor(ui::Color::white());
    head->shopHeadImg_->setBorderWidth(1);
    head->addSubview(head->shopHeadImg_);
    head->shopName_ = std::make_shared<ui::Label>(ui::Rect{75, H - 55, W - 180, 20});
    head->shopName_->setAccessibilityIdentifier("shopName");
    head->shopName_->setFont(ui::Font::boldSystemFont(16));
    head->shopName_->setTextColor(ui::Color::white());
    head->addSubview(head->shopName_);
    auto mark = std::make_shared<ui::Label>(ui::Rect{75, H - 30, 58, 16});
    mark->setText("认证店铺");
    mark->setFont(ui::Font::systemFont(10));
    mark->setTextColor(ui::Color::white());
    mark->setTextAlignment(ui::TextAlignment::Center);
    mark->setBackgroundColor(rgb(237, 78, 23));
    mark->setCornerRadius(2);
    mark->setClipsToBounds(true);
    mark->setHidden(true);
    head->isRZView_ = mark;
    head->isRZView_->setAccessibilityIdentifier("isRZView");
    head->addSubview(mark);
    head->closeBtn_ = std::make_shared<ui::Button>(ui::Rect{W - 90, H - 48, 75, 28});
    head->closeBtn_->setAccessibilityIdentifier("closeBtn");
    head->closeBtn_->addAction(ui::TouchUpInside,
                               fnd::bindWeak(head.get(), [](ShopHeadView& self, ui::Control&) { self.closeBtnClick(); }));
    head->addSubview(head->closeBtn_);
    head->care_ = StoreCareToggle::create(fnd::bindWeak(head.get(), &ShopHeadView::setupClose));
    head->setupClose(0);
    return head;
}

void ShopHeadView::setShopHeadViewWithDict(const Store& record) {
    closeBtn_->setCornerRadius(1);
    closeBtn_->setClipsToBounds(true);
    shopName_->setText(record.name());
    shopHeadImg_->setImageWithURL(VOZedor::checkURLStrWhit(record.head().imgValue()),
                                  ui::Image::named("默认图500.png"));
    shopHeadImg_->setContentMode(ui::ContentMode::ScaleAspectFill);
    shopHeadImg_->setClipsToBounds(true);
    shopBigImage_->setImageWithURL(VOZedor::checkURLStrWhit(record.infoPic().imgValue()),
                                   ui::Image::named("默认图500.png"));
    isRZView_->setHidden(!record.isVerified());
    care_->reset(record.id(), record.isCare());
}

void ShopHeadView::setupClose(int32_t state) {
    closeBtn_->setImage(ui::Image::named(state != 0 ? "商家已关注" : "商家关注"), ui::Normal);
}

void ShopHeadView::closeBtnClick() {
    if (QAVLoginUtil::getLoginState()) care_->toggle();
}

}  // namespace zarv
