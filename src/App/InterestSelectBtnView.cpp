/*
 * Builds a round category button and runs its selection. A tap reaches select(), which flips the
 * state, tells the owner through the callback and then starts the animation that swaps the
 * picture. The state changes before either of the others reads it.
 */
#include "App/InterestSelectBtnView.h"

#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

// Building is a second step because shared_from_this and weak pointers to the view do not work
// until make_shared has given it an owner.
std::shared_ptr<InterestSelectBtnView> InterestSelectBtnView::initWithPoint(ui::Point point, const TopicCategory& messageDic) {
    auto button = std::make_shared<InterestSelectBtnView>(point);
    button->build(messageDic);
    return button;
}

InterestSelectBtnView::InterestSelectBtnView(ui::Point point) : ui::View({point.x, point.y, kWidth, kHeight}) {}

void InterestSelectBtnView::build(const TopicCategory& messageDic) {
    messageDic_ = messageDic;
    const std::string name = messageDic.name();
    // The asset names are derived from the category name, so a renamed category needs matching
    // pictures.
    selectedImageName_ = "功能选择页_" + name + "选中";
    unselectedImageName_ = "功能选择页_" + name;
    setBackgroundColor(ui::Color::clear());

    // A radius of half the width, 30 of 60 points, makes the square a circle, and clipping cuts
    // the picture to it.
    circleView_ = kitView(*this, {.frame = {0, 0, kWidth, kWidth}, .cornerRadius = kWidth / 2, .clips = true, .borderWidth = 1,
                                  .borderColor = ui::Color::white()});
    imageView_ = kitImageView(*circleView_, {.frame = {0, 0, kWidth, kWidth}, .image = ui::Image::named(unselectedImageName_),
                                             .contentMode = ui::ContentMode::Center, .background = ui::Color::clear(),
                                             .id = "interest.icon"});
    // The label is 80 points wide and starts at -10, so it reaches 10 points past the button on
    // both sides.
    titleLabel_ = kitLabel(*this, {.frame = {-10, kHeight - 14, kWidth + 20, 14}, .size = 13, .color = Palette::groupBackground,
                                   .alignment = ui::TextAlignment::Center, .text = name});

    // The view owns the recognizer, so a strong capture of the view would form a cycle and keep
    // both alive.
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](InterestSelectBtnView& self, ui::GestureRecognizer&) { self.select(); })));
}

void InterestSelectBtnView::showSelfInView(const std::shared_ptr<ui::View>& parent) {
    if (parent) parent->addSubview(shared_from_this());
}

void InterestSelectBtnView::select() {
    selected_ = !selected_;
    // A category without data still flips and animates, but the callback is not told.
    if (selectAction_ && messageDic_.exists()) {
        // Runs a copy, so a callback that replaces selectAction_ does not destroy the function
        // being run.
        auto action = selectAction_;
        action(selected_, messageDic_);
    }
    selectSelfAnimate();
}

// Shrinks the circle from 60 to 48 points in 0.1 seconds, then swaps the picture and grows it back
// in 0.3. The picture is chosen when the first step ends, so it shows the state current at that
// time.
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
