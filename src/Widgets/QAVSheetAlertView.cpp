#include "Widgets/QAVSheetAlertView.h"
#include "Widgets/DimBackdrop.h"

#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<QAVSheetAlertView> QAVSheetAlertView::initBtnMessage(const std::vector<std::string>& titles,
                                                                     ActionBlock actionBlock, Block dismissBlock) {
    auto sheet = std::make_shared<QAVSheetAlertView>(ui::Screen::main().bounds());
    sheet->actionBlock_ = std::move(actionBlock);
    sheet->dismissBlock_ = std::move(dismissBlock);
    sheet->build(titles);
    return sheet;
}

QAVSheetAlertView::QAVSheetAlertView(ui::Rect frame) : ui::View(frame) {}

void QAVSheetAlertView::build(const std::vector<std::string>& titles) {
    const ui::Rect screen = ui::Screen::main().bounds();
    setHidden(true);
    bgView_ = addDimBackdrop(*this, screen, fnd::bindWeak(this, &QAVSheetAlertView::dismissSelf));
    bgView_->setAccessibilityIdentifier("bgView");

    mainView_ = std::make_shared<ui::View>(ui::Rect{0, 0, kPanelWidth, 100});
    mainView_->setAccessibilityIdentifier("mainView");
    mainView_->setBackgroundColor(ui::Color::white());
    mainView_->setAlpha(0);
    setCenterX(*mainView_, screen.width() / 2);
    addSubview(mainView_);

    closeBtn_ = std::make_shared<ui::Button>(ui::Rect{200, 0, 30, 30});
    closeBtn_->setAccessibilityIdentifier("closeButton");
    closeBtn_->setBackgroundColor(ui::Color::white());
    closeBtn_->setImage(ui::Image::named("弹窗关闭"), ui::Normal);
    closeBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](QAVSheetAlertView& self, ui::Control&) { self.dismissSelf(); }));
    mainView_->addSubview(closeBtn_);

    auto arrow = std::make_shared<ui::ImageView>(ui::Rect{0, 15, 28, 24});
    arrow->setBackgroundColor(ui::Color::white());
    arrow->setImage(ui::Image::named("弹窗三角"));
    mainView_->addSubview(arrow);
    setCenterX(*arrow, kPanelWidth / 2);

    setupBtn(titles);
}

void QAVSheetAlertView::setupBtn(const std::vector<std::string>& titles) {
    const ui::Rect screen = ui::Screen::main().bounds();
    double y = 54;
    for (size_t i = 0; i < titles.size(); ++i) {
        auto button = std::make_shared<ui::Button>(ui::Rect{(kPanelWidth - 165) / 2, y, 165, 35});
        button->setTag(static_cast<int64_t>(i));
        button->setCornerRadius(2.5);
        button->setClipsToBounds(true);
        button->setBackgroundImage(VOZedor::colorToImageWhitColor(ui::Color::rgba(23 / 255.0, 23 / 255.0, 23 / 255.0)),
                                   ui::Normal);
        button->setTitle(titles[i], ui::Normal);
        button->setTitleColor(ui::Color::white(), ui::Normal);
        button->titleLabel()->setFont(ui::Font::systemFont(13));
        button->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](QAVSheetAlertView& self, ui::Control& sender) {
                              if (auto* b = dynamic_cast<ui::Button*>(&sender)) self.btnAction(*b);
                          }));
        mainView_->addSubview(button);
        buttons_.push_back(button);
        y += 45;
    }
    setHeight(*mainView_, y + 5);
    setCenterY(*mainView_, screen.height() / 2);
}

void QAVSheetAlertView::showInView(const std::shared_ptr<ui::View>& host) {
    if (!host) return;
    host->addSubview(shared_from_this());
    setHidden(false);
    ui::Animation::animateWithDuration(0.3, fnd::bindWeak(this, [](QAVSheetAlertView& self) {
                                           self.bgView_->setAlpha(0.66);
                                           self.mainView_->setAlpha(1);
                                       }));
    mainView_->setTransform(ui::AffineTransform::scale(0.7, 0.7));
    ui::Animation::animateWithDuration(0.3, 0.1, 0.6, 0.6, ui::AnimationOptionNone, fnd::bindWeak(this, [](QAVSheetAlertView& self) {
                                           self.mainView_->setTransform(ui::AffineTransform::identity());
                                       }));
}

void QAVSheetAlertView::btnAction(ui::Button& button) {
    if (dismissing_) return;
    if (auto action = actionBlock_) action(button.tag(), button.currentTitle());
    dismissSelf();
}

void QAVSheetAlertView::dismissSelf() {
    if (dismissing_) return;
    dismissing_ = true;
    // The host holds the sheet until it has faded and removed itself.
    ui::Animation::animateWithDuration(
        0.3,
        fnd::bindWeak(this,
                      [](QAVSheetAlertView& self) {
                          self.bgView_->setAlpha(0);
                          self.mainView_->setAlpha(0);
                      }),
        fnd::bindWeak(this, [](QAVSheetAlertView& self, bool) {
            auto keep = self.shared_from_this();
            if (auto dismiss = self.dismissBlock_) dismiss();
            for (auto sub : std::vector<std::shared_ptr<ui::View>>(self.subviews())) sub->removeFromSuperview();
            self.removeFromSuperview();
        }));
}

}  // namespace zarv
