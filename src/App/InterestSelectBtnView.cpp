#include "App/InterestSelectBtnView.h"

#include "Category/SafeAccess.h"
#include "Core/TopicCategory.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<InterestSelectBtnView> InterestSelectBtnView::initWithPoint(ui::Point point, const fnd::Value& messageDic) {
    auto button = std::make_shared<InterestSelectBtnView>(point);
    button->build(messageDic);
    return button;
}

InterestSelectBtnView::InterestSelectBtnView(ui::Point point) : ui::View({point.x, point.y, kWidth, kHeight}) {}

void InterestSelectBtnView::build(const fnd::Value& messageDic) {
    messageDic_ = messageDic;
    const std::string name = TopicCategory(messageDic).name();
    selectedImageName_ = "功能选择页_" + name + "选中";
    unselectedImageName_ = "功能选择页_" + name;
    setBackgroundColor(ui::Color::clear());

    circleView_ = std::make_shared<ui::View>(ui::Rect{0, 0, kWidth, kWidth});
    circleView_->setCornerRadius(kWidth / 2);
    circleView_->setClipsToBounds(true);
    circleView_->setBorderWidth(1);
    circleView_->setBorderColor(ui::Color::white());
    addSubview(circleView_);

    imageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, kWidth, kWidth});
    imageView_->setAccessibilityIdentifier("imageView");
    imageView_->setBackgroundColor(ui::Color::clear());
    imageView_->setContentMode(ui::ContentMode::Center);
    imageView_->setImage(ui::Image::named(unselectedImageName_));
    circleView_->addSubview(imageView_);

    titleLabel_ = std::make_shared<ui::Label>(ui::Rect{-10, kHeight - 14, kWidth + 20, 14});
    titleLabel_->setFont(ui::Font::systemFont(13));
    titleLabel_->setTextColor(ui::Color::rgba(240 / 255.0, 239 / 255.0, 239 / 255.0));
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setText(name);
    addSubview(titleLabel_);

    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](InterestSelectBtnView& self, ui::GestureRecognizer&) { self.select(); })));
}

void InterestSelectBtnView::showSelfInView(const std::shared_ptr<ui::View>& parent) {
    if (parent) parent->addSubview(shared_from_this());
}

void InterestSelectBtnView::select() {
    selected_ = !selected_;
    if (selectAction_ && messageDic_.isDictionary()) {
        auto action = selectAction_;
        action(selected_, messageDic_);
    }
    selectSelfAnimate();
}

void InterestSelectBtnView::selectSelfAnimate() {
    ui::Animation::animateWithDuration(
        0.1, fnd::bindWeak(this, [](InterestSelectBtnView& self) {
            self.circleView_->setTransform(ui::AffineTransform::scale(0.8, 0.8));
        }),
        fnd::bindWeak(this, [](InterestSelectBtnView& self, bool) {
            self.imageView_->setImage(
                ui::Image::named(self.selected_ ? self.selectedImageName_ : self.unselectedImageName_));
            ui::Animation::animateWithDuration(0.3, 0, 0.6, 0, ui::AnimationOptionNone,
                                               fnd::bindWeak(&self, [](InterestSelectBtnView& again) {
                                                   again.circleView_->setTransform(ui::AffineTransform::identity());
                                               }));
        }));
}

}  // namespace zarv
