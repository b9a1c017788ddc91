#include "Circle/QAVHeadAlertView.h"

#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "Widgets/DimBackdrop.h"

namespace zarv {

std::shared_ptr<QAVHeadAlertView> QAVHeadAlertView::initWithClickBlock(ActionBlock action, DismissBlock dismiss) {
    auto view = std::make_shared<QAVHeadAlertView>(ui::Screen::main().bounds());
    view->actionBlock_ = std::move(action);
    view->dismissBlock_ = std::move(dismiss);
    view->setHidden(true);
    view->bjView_ = addDimBackdrop(*view, view->bounds(), fnd::bindWeak(view.get(), &QAVHeadAlertView::bjViewClick));
    view->bjView_->setAccessibilityIdentifier("bjView");
    view->btnView_ = std::make_shared<ui::View>();
    view->btnView_->setAccessibilityIdentifier("btnView");
    view->btnView_->setBackgroundColor(ui::Color::clear());
    view->btnView_->setAlpha(0);
    view->addSubview(view->btnView_);
    view->imagView_ = std::make_shared<ui::ImageView>();
    view->imagView_->setImage(ui::Image::named("搜索晒物_达人下拉浮层"));
    view->imagView_->setBackgroundColor(ui::Color::rgba(0.1, 0.1, 0.1, 0.85));
    view->imagView_->setCornerRadius(4);
    view->btnView_->addSubview(view->imagView_);
    view->setBtnWithBool();
    view->lineView_ = std::make_shared<ui::View>();
    view->lineView_->setBackgroundColor(ui::Color::white());
    view->lineView_->setAlpha(0.9);
    view->btnView_->addSubview(view->lineView_);
    view->setSubViews(true);
    return view;
}

void QAVHeadAlertView::setBtnWithBool() {
    const char* titles[] = {"晒物", "达人"};
    for (int i = 0; i < 2; ++i) {
        auto b = std::make_shared<ui::Button>();
        b->setTag(i);
        b->setTitle(titles[i]);
        b->setImage(ui::Image::named(titles[i]));
        b->setTitleColor(ui::Color::white(1, 0.9));
        b->titleLabel()->setFont(ui::Font::systemFont(13));
        b->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](QAVHeadAlertView& self, ui::Control& control) {
                         self.btnClick(static_cast<ui::Button&>(control));
                     }));
        btnView_->addSubview(b);
        (i == 0 ? btn1_ : btn2_) = b;
    }
}

void QAVHeadAlertView::setSubViews(bool closed) {
    if (closed) {
        btnView_->setFrame({56, 58, 0, 0});
        for (const auto& v : std::vector<std::shared_ptr<ui::View>>{imagView_, btn1_, btn2_, lineView_})
            if (v) v->setFrame({0, 0, 0, 0});
        for (const auto& b : {btn1_, btn2_})
            if (b) {
                b->setImageEdgeInsets({});
                b->setTitleEdgeInsets({});
            }
        return;
    }
    btnView_->setFrame({0, 58, 112, 85});
    const double w = btnView_->frame().width(), h = btnView_->frame().height();
    imagView_->setFrame({7, 0, w - 14, h});
    btn1_->setFrame({7, 9, w - 14, 38});
    btn2_->setFrame({7, 47, w - 14, 38});
    for (const auto& b : {btn1_, btn2_}) {
        b->setImageEdgeInsets({12, 22, 12, 62});
        b->setTitleEdgeInsets({0, 10, 0, 0});
    }
    lineView_->setFrame({7, 47, imagView_->frame().width(), 0.5});
}

void QAVHeadAlertView::showInView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    view->addSubview(shared_from_this());
    setHidden(false);
    auto backdrop = bjView_, panel = btnView_;
    ui::Animation::animateWithDuration(0.3, [backdrop, panel] {
        backdrop->setAlpha(0.1);
        panel->setAlpha(1);
    });
    ui::Animation::animateWithDuration(0.3, 0.1, 0.6, 0.6, 0, fnd::bindWeak(this, [](QAVHeadAlertView& self) {
                                           self.setSubViews(false);
                                       }));
}

void QAVHeadAlertView::btnClick(ui::Button& button) {
    auto keep = shared_from_this();
    if (actionBlock_) actionBlock_(button.tag(), button.titleForState(ui::Normal), button);
    bjViewClick();
}

void QAVHeadAlertView::bjViewClick() {
    if (closing_) return;
    closing_ = true;
    ui::Animation::animateWithDuration(
        0.3,
        fnd::bindWeak(this, [](QAVHeadAlertView& self) {
            self.btn1_->removeFromSuperview();
            self.btn2_->removeFromSuperview();
            self.setSubViews(true);
            self.bjView_->setAlpha(0);
            self.btnView_->setAlpha(0);
        }),
        fnd::bindWeak(this, [](QAVHeadAlertView& self, bool) {
            if (self.dismissBlock_) self.dismissBlock_();
            for (const auto& v : std::vector<std::shared_ptr<ui::View>>(self.subviews())) v->removeFromSuperview();
            self.removeFromSuperview();
        }));
}

}  // namespace zarv
