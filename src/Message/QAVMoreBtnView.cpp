#include "Message/QAVMoreBtnView.h"

#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<QAVMoreBtnView> QAVMoreBtnView::initWithTitle(const std::string& title, const std::string& icon,
                                                              int64_t type) {
    auto view = std::make_shared<QAVMoreBtnView>();
    view->build(title, icon, type);
    return view;
}

void QAVMoreBtnView::build(const std::string& title, const std::string& icon, int64_t type) {
    const double w = ui::Screen::main().bounds().width() / 4;
    setFrame({0, 0, w, kHeight});
    setBackgroundColor(ui::Color::red());
    setTag(type);
    iconView_ = std::make_shared<ui::ImageView>(ui::Rect{(w - 50) / 2, 10, 50, 50});
    iconView_->setAccessibilityIdentifier("iconView");
    auto picture = icon.empty() ? nullptr : ui::Image::named(icon);
    if (picture) iconView_->setImage(picture);
    else iconView_->setBackgroundColor(ui::Color::rgba(1, 1, 0));
    addSubview(iconView_);
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 70, w, 20});
    titleLabel_->setFont(ui::Font::systemFont(12));
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setText(title);
    addSubview(titleLabel_);
    button_ = std::make_shared<ui::Button>(bounds());
    button_->setTag(type);
    button_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](QAVMoreBtnView& self, ui::Control&) {
                           if (self.pressed_) self.pressed_(self.tag());
                       }));
    addSubview(button_);
}

}  // namespace zarv
