/*
 * Builds a short address form and sends what was typed to the server. The bar's right button leads
 * to btnRight, which reads the three inputs, refuses empty ones and lets one request run at a
 * time. On success the server's answer goes to the completion and the page pops; on failure the
 * form stays open with its text.
 */
#include "Order/ReceivingAddressViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace zarv {

void ReceivingAddressViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = setupLightBar("收货信息")) {
        bar->setupRightStr("完成");
        bar->setupRightEnabled(true);
    }
    const double W = view()->bounds().width();
    auto box = kitView(*view(), {.frame = {0, 74, W, 190}, .background = ui::Color::white()});
    auto caption = [&](double y, const char* text) {
        kitLabel(*box, {.frame = {15, y, 70, 44}, .size = 15, .color = Palette::body, .text = text});
        kitView(*box, {.frame = {15, y + 44, W - 15, 0.5}, .background = Palette::divider});
    };
    caption(0, "收货人");
    caption(45, "手机号码");
    caption(90, "详细地址");
    // Sits 7 below the row's top and is 30 high, which centres it in the 44 above the divider: the
    // row at 45 gets a field from 52 to 82.
    auto field = [&](double y, const char* placeholder) {
        auto f = std::make_shared<ui::TextField>(ui::Rect{90, y + 7, W - 105, 30});
        f->setFont(ui::Font::systemFont(15));
        f->setPlaceholder(placeholder);
        box->addSubview(f);
        return f;
    };
    nameTextField_ = field(0, "收货人姓名");
    nameTextField_->setAccessibilityIdentifier("address.name");
    mobileTextField_ = field(45, "收货人手机号码");
    mobileTextField_->setAccessibilityIdentifier("address.mobile");
    addressTextView_ = std::make_shared<ui::TextView>(ui::Rect{86, 98, W - 101, 84});
    addressTextView_->setAccessibilityIdentifier("address.street");
    addressTextView_->setFont(ui::Font::systemFont(15));
    addressTextView_->setPlaceholder("省、市、区、街道及门牌号");
    box->addSubview(addressTextView_);
}

void ReceivingAddressViewController::btnRight() {
    if (saving_) return;
    const std::string name = nameTextField_->text(), mobile = mobileTextField_->text(),
                      adress = addressTextView_->text();
    if (name.empty() || mobile.empty() || adress.empty()) {
        showProgressViewWithText("信息不完全");
        return;
    }
    // Set after the empty check, so an incomplete form does not lock the button. While it is true,
    // further taps return at once and cannot store the address twice.
    saving_ = true;
    env().network()->takeoverAddName(
        name, mobile, adress, 0,
        fnd::bindWeak(this, [](ReceivingAddressViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.saving_ = false;
            // Runs before the pop, so the opener has the new address before this page goes.
            if (self.receivingAddressComplete_) self.receivingAddressComplete_(data);
            self.pop();
        }),
        fnd::bindWeak(this, [](ReceivingAddressViewController& self, int64_t, const std::string&, const fnd::Value&) {
            // Without this reset a failed request would leave the button dead.
            self.saving_ = false;
        }));
}

}  // namespace zarv
