#include "Message/JoinActShowView.h"

#include "Category/SafeAccess.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<JoinActShowView> JoinActShowView::joinActViewFor(const fnd::Value& record,
                                                                 const std::shared_ptr<ui::ViewController>& vc, int64_t gid) {
    auto view = std::make_shared<JoinActShowView>();
    view->gid_ = gid;
    view->vc_ = vc;
    view->build(record);
    return view;
}

void JoinActShowView::build(const fnd::Value& record) {
    const double w = ui::Screen::main().bounds().width();
    setFrame({0, 0, w, kHeight});
    setBackgroundColor(ui::Color::clear());
    setClipsToBounds(true);
    auto backing = std::make_shared<ui::View>(bounds());
    backing->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.5));
    addSubview(backing);
    headView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 5, 25, 25});
    headView_->setAccessibilityIdentifier("headView");
    headView_->setCornerRadius(12.5);
    headView_->setClipsToBounds(true);
    headView_->setImageWithURL(stringValueForKey(record, "head"), ui::Image::named(kPlaceholder));
    addSubview(headView_);
    contentLabel_ = std::make_shared<ui::Label>(ui::Rect{40, 10, w - 50, 15});
    contentLabel_->setFont(ui::Font::systemFont(11));
    contentLabel_->setTextColor(ui::Color::white());
    contentLabel_->setBackgroundColor(ui::Color::clear());
    contentLabel_->setText(stringValueForKey(record, "content"));
    addSubview(contentLabel_);
    button_ = std::make_shared<ui::Button>(bounds());
    button_->addAction(ui::TouchUpInside,
                       fnd::bindWeak(this, [](JoinActShowView& self, ui::Control&) { self.actionSelf(); }));
    addSubview(button_);
}

}  // namespace zarv
