#include "Home/QAVPromptView.h"

#include <string>

#include "Category/ColorHex.h"
#include "Category/VOZedor.h"
#include "Category/ViewAddition.h"
#include "foundation/BindWeak.h"
#include "foundation/Utf16.h"
#include "ui/Animation.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

constexpr double kCardWidth = 275;
constexpr double kCardHeight = 300;

}  // namespace

QAVPromptView::QAVPromptView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<QAVPromptView> QAVPromptView::promptView() {
    auto view = std::make_shared<QAVPromptView>(ui::Screen::main().bounds());
    view->build();
    return view;
}

void QAVPromptView::build() {
    bjView_ = std::make_shared<ui::View>(bounds());
    bjView_->setAccessibilityIdentifier("bjView");
    bjView_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.6));
    addSubview(bjView_);

    fatherView_ = std::make_shared<ui::View>(ui::Rect{0, 0, kCardWidth, kCardHeight});
    fatherView_->setAccessibilityIdentifier("fatherView");
    fatherView_->setBackgroundColor(ui::Color::white());
    fatherView_->setCornerRadius(3);
    fatherView_->setClipsToBounds(true);
    addSubview(fatherView_);

    headImage_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, kCardWidth, 150});
    headImage_->setAccessibilityIdentifier("headImage");
    headImage_->setImage(ui::Image::named("错过提示头图"));
    headImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
    headImage_->setClipsToBounds(true);
    fatherView_->addSubview(headImage_);

    promptLabel_ = std::make_shared<ui::Label>(ui::Rect{20, 165, kCardWidth - 40, 60});
    promptLabel_->setAccessibilityIdentifier("promptLabel");
    promptLabel_->setNumberOfLines(2);
    promptLabel_->setFont(ui::Font::systemFont(13));
    promptLabel_->setTextAlignment(ui::TextAlignment::Center);
    fatherView_->addSubview(promptLabel_);

    rightNowBtn_ = std::make_shared<ui::Button>(ui::Rect{40, 240, kCardWidth - 80, 40});
    rightNowBtn_->setAccessibilityIdentifier("rightNowBtn");
    rightNowBtn_->setTitle("马上去看看");
    rightNowBtn_->setTitleColor(ui::Color::white());
    rightNowBtn_->setBackgroundColor(rgb(23, 23, 23));
    rightNowBtn_->setCornerRadius(2);
    rightNowBtn_->addAction(ui::TouchUpInside,
                            fnd::bindWeak(this, [](QAVPromptView& self, ui::Control& sender) {
                                if (auto* button = dynamic_cast<ui::Button*>(&sender)) self.rightNowBtnClick(*button);
                            }));
    fatherView_->addSubview(rightNowBtn_);

    closeBtn_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 40});
    closeBtn_->setAccessibilityIdentifier("closeBtn");
    closeBtn_->setImage(ui::Image::named("弹窗关闭"));
    closeBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](QAVPromptView& self, ui::Control&) { self.closeBtnClick(); }));
    addSubview(closeBtn_);
    setNeedsLayout();
    layoutSubviews();
}

void QAVPromptView::layoutSubviews() {
    if (!fatherView_) return;
    bjView_->setFrame(bounds());
    fatherView_->setCenter({bounds().width() / 2, bounds().height() / 2});
    const ui::Point c = fatherView_->center();
    // The close button sits on the card's top right corner.
    closeBtn_->setFrame({c.x + kCardWidth / 2 - 20, c.y - kCardHeight / 2 - 20, 40, 40});
}

void QAVPromptView::setPromptViewWithMisstopic(int32_t misstopic, int32_t missdate) {
    const std::string days = std::to_string(missdate);
    const std::string posts = std::to_string(misstopic);
    const std::string head = "你没来的这";
    const std::string middle = "天里，错过了不少新Zarv。Zarv编特地为你筛选了";
    const std::string tail = "篇最Zarv文。";
    const std::string text = head + days + middle + posts + tail;

    const auto width = static_cast<int32_t>(bounds().width() - 60);
    const double height = VOZedor::labSizeWithStr(fnd::Value(text), ui::Font::systemFont(13), width, 6, 2).height;
    ui::AttributedText attributed(text);
    attributed.addLineSpacing(attributed.wholeRange(), height < 30 ? 0 : 6);
    attributed.addColor(attributed.wholeRange(), rgb(23, 23, 23));
    const int64_t daysAt = fnd::Utf16::length(head);
    const ui::Color red = rgb(237, 78, 23);
    attributed.addColor({daysAt, fnd::Utf16::length(days)}, red);
    const int64_t postsAt = fnd::Utf16::length(text) - fnd::Utf16::length(tail) - fnd::Utf16::length(posts);
    attributed.addColor({postsAt, fnd::Utf16::length(posts)}, red);
    promptLabel_->setFont(ui::Font::systemFont(13));
    promptLabel_->setTextAlignment(ui::TextAlignment::Center);
    promptLabel_->setAttributedText(attributed);
}

void QAVPromptView::willShowSelfInView(const std::shared_ptr<ui::View>& view) {
    bjView_->setAlpha(0);
    fatherView_->setAlpha(0);
    fatherView_->setTransform(ui::AffineTransform::scale(0.5, 0.5));
    if (view) view->addSubview(shared_from_this());
    ui::Animation::animateWithDuration(0.3, 0, ui::AnimationOptionNone, fnd::bindWeak(this, [](QAVPromptView& self) {
                                           self.bjView_->setAlpha(1);
                                           self.fatherView_->setAlpha(1);
                                           self.fatherView_->setTransform(ui::AffineTransform::identity());
                                       }));
}

void QAVPromptView::dismissSelf() {
    ui::Animation::animateWithDuration(
        0.3,
        fnd::bindWeak(this, [](QAVPromptView& self) {
            self.bjView_->setAlpha(0);
            self.fatherView_->setAlpha(0);
        }),
        fnd::bindWeak(this, [](QAVPromptView& self, bool) {
            removeAllSubviews(self);
            self.removeFromSuperview();
        }));
}

void QAVPromptView::rightNowBtnClick(ui::Button& button) {
    if (rightNowBtnClick_) {
        auto action = rightNowBtnClick_;
        action(dictR_, button);
    }
    dismissSelf();
}

void QAVPromptView::closeBtnClick() { dismissSelf(); }

}  // namespace zarv
