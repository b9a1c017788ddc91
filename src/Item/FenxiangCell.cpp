#include "Item/FenxiangCell.h"

#include "Category/ColorHex.h"
#include "Core/AppEnvironment.h"
#include "foundation/BindWeak.h"
#include "foundation/UserDefaults.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<FenxiangCell> FenxiangCell::fenXiangCell() {
    const double W = ui::Screen::main().bounds().width();
    auto bar = std::make_shared<FenxiangCell>();
    bar->setFrame({0, 0, W, kHeight});
    bar->setBackgroundColor(ui::Color::white());
    auto line = std::make_shared<ui::View>(ui::Rect{0, 0, W, 0.5});
    line->setBackgroundColor(rgb(221, 221, 221));
    bar->addSubview(line);

    const double buyWidth = 130;
    const double side = (W - buyWidth) / 2;
    bar->fenXiangView_ = std::make_shared<ui::View>(ui::Rect{0, 0.5, side, kHeight - 0.5});
    bar->fenXiangView_->setAccessibilityIdentifier("fenXiangView");
    auto shareLabel = std::make_shared<ui::Label>(ui::Rect{0, 0, side, kHeight - 0.5});
    shareLabel->setText("分享");
    shareLabel->setFont(ui::Font::systemFont(15));
    shareLabel->setTextColor(rgb(71, 71, 71));
    shareLabel->setTextAlignment(ui::TextAlignment::Center);
    bar->fenXiangView_->addSubview(shareLabel);
    bar->fenXiangView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(bar.get(), [](FenxiangCell& self, ui::GestureRecognizer&) {
            if (auto d = self.delegate_.lock()) d->fenXiangCell(self, *self.fenXiangView_);
        })));
    bar->addSubview(bar->fenXiangView_);
    bar->fenXiangView_->setHidden(!AppEnvironment::current().defaults()->boolForKey("Products_Online"));

    bar->shouCangBtn_ = std::make_shared<ui::Button>(ui::Rect{side, 0.5, side, kHeight - 0.5});
    bar->shouCangBtn_->setTitle("收藏");
    bar->shouCangBtn_->setTitleColor(rgb(71, 71, 71));
    bar->shouCangBtn_->titleLabel()->setFont(ui::Font::systemFont(15));
    bar->shouCangBtn_->addAction(ui::TouchUpInside,
                                 fnd::bindWeak(bar.get(), [](FenxiangCell& self, ui::Control&) {
                                     if (auto d = self.delegate_.lock()) d->shouCangBtnDidClick(self, *self.shouCangBtn_);
                                 }));
    bar->addSubview(bar->shouCangBtn_);

    bar->buyBtn_ = std::make_shared<ui::Button>(ui::Rect{W - buyWidth, 0, buyWidth, kHeight});
    bar->buyBtn_->setAccessibilityIdentifier("buyBtn");
    bar->buyBtn_->setBackgroundImage(ui::Image::named("购买"));
    bar->buyBtn_->setBackgroundImage(ui::Image::named("购买高亮"), ui::Highlighted);
    bar->buyBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(bar.get(), [](FenxiangCell& self, ui::Control&) {
                                if (auto d = self.delegate_.lock()) d->buyBtnDidClick(self, *self.buyBtn_);
                            }));
    bar->addSubview(bar->buyBtn_);
    return bar;
}

}  // namespace zarv
