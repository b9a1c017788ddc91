#include "Circle/CustomTitleView.h"

#include "Category/ColorHex.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "Widgets/DimBackdrop.h"

namespace zarv {

namespace {
constexpr double kPanelTop = 65;
}  // namespace

std::shared_ptr<CustomTitleView> CustomTitleView::initWithClickBlock(ClickBlock click, DismissBlock dismiss,
                                                                     bool isQuanBu) {
    const auto screen = ui::Screen::main().bounds();
    auto view = std::make_shared<CustomTitleView>(ui::Rect{0, 0, screen.width(), screen.height()});
    view->customBlock_ = std::move(click);
    view->dismissBlock_ = std::move(dismiss);
    view->setHidden(true);
    view->bjView_ = addDimBackdrop(*view, view->bounds(), fnd::bindWeak(view.get(), &CustomTitleView::bjViewClick));
    view->bjView_->setAccessibilityIdentifier("bjView");
    view->btnView_ = std::make_shared<ui::View>(ui::Rect{0, kPanelTop, screen.width(), 0});
    view->btnView_->setAccessibilityIdentifier("btnView");
    view->btnView_->setBackgroundColor(ui::Color::white());
    view->btnView_->setAlpha(0);
    view->btnView_->setClipsToBounds(true);
    view->addSubview(view->btnView_);
    view->setBtnWithBool(isQuanBu);
    return view;
}

void CustomTitleView::setBtnWithBool(bool isQuanBu) {
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(btnView_->subviews())) v->removeFromSuperview();
    const double W = bounds().width();
    const char* titles[] = {"全部", "关注的人"};
    for (int i = 0; i < 2; ++i) {
        auto b = std::make_shared<ui::Button>(ui::Rect{0, i * kRowHeight, W, kRowHeight});
        b->setTag(i);
        b->setTitle(titles[i]);
        b->titleLabel()->setFont(ui::Font::systemFont(15));
        const bool current = (i == 0) == isQuanBu;
        b->setTitleColor(current ? ui::Color::black() : rgb(153, 153, 153));
        b->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](CustomTitleView& self, ui::Control& control) {
                         self.btnClick(static_cast<ui::Button&>(control));
                     }));
        btnView_->addSubview(b);
    }
    auto line = std::make_shared<ui::View>(ui::Rect{0, kRowHeight, W, 0.5});
    line->setBackgroundColor(rgb(226, 226, 226));
    btnView_->addSubview(line);
}

void CustomTitleView::showViewInView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    view->addSubview(shared_from_this());
    setHidden(false);
    ui::Animation::animateWithDuration(0.3, [this] {
        bjView_->setAlpha(0.5);
        btnView_->setAlpha(1);
    });
    auto panel = btnView_;
    ui::Animation::animateWithDuration(0.3, 0.1, 0.6, 0.6, 0, [panel] {
        auto f = panel->frame();
        panel->setFrame({f.x(), f.y(), f.width(), 2 * kRowHeight});
    });
}

void CustomTitleView::btnClick(ui::Button& button) {
    auto keep = shared_from_this();  // the block may drop the last other hold on the drop-down
    if (customBlock_) customBlock_(button.tag(), button.titleForState(ui::Normal), button);
    bjViewClick();
}

void CustomTitleView::bjViewClick() {
    if (closing_) return;
    closing_ = true;
    auto panel = btnView_;
    auto backdrop = bjView_;
    ui::Animation::animateWithDuration(
        0.3,
        [panel, backdrop] {
            auto f = panel->frame();
            panel->setFrame({f.x(), f.y(), f.width(), 0});
            panel->setAlpha(0);
            backdrop->setAlpha(0);
        },
        fnd::bindWeak(this, [](CustomTitleView& self, bool) {
            if (self.dismissBlock_) self.dismissBlock_();
            for (const auto& v : std::vector<std::shared_ptr<ui::View>>(self.subviews())) v->removeFromSuperview();
            self.removeFromSuperview();
        }));
}

}  // namespace zarv
