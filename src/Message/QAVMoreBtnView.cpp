/*
 * Builds one key of the more panel from a title, an icon name and a type, and reports a press
 * through the handler given to setPressed. The button covers the whole key, so a press on the icon
 * or the title counts too.
 */
#include "Message/QAVMoreBtnView.h"

#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"

namespace zarv {

std::shared_ptr<QAVMoreBtnView> QAVMoreBtnView::initWithTitle(const std::string& title, const std::string& icon,
                                                              int64_t type, double panelWidth) {
    auto view = std::make_shared<QAVMoreBtnView>();
    view->build(title, icon, type, panelWidth);
    return view;
}

void QAVMoreBtnView::build(const std::string& title, const std::string& icon, int64_t type, double panelWidth) {
    const double w = panelWidth / 4;
    setFrame({0, 0, w, kHeight});
    setBackgroundColor(ui::Color::red());
    setTag(type);
    auto picture = icon.empty() ? nullptr : ui::Image::named(icon);
    iconView_ = kitImageView(*this, {.frame = {(w - 50) / 2, 10, 50, 50}, .image = picture, .id = "chatInput.moreIcon"});
    // Covers both an empty icon name and a name that yields no picture, so the icon's place stays
    // visible.
    if (!picture) iconView_->setBackgroundColor(ui::Color::rgba(1, 1, 0));
    titleLabel_ = kitLabel(*this, {.frame = {0, 70, w, 20}, .size = 12, .alignment = ui::TextAlignment::Center, .text = title});
    button_ = kitButton(*this, {.frame = bounds(), .action = fnd::bindWeak(this, [](QAVMoreBtnView& self) {
                                    // The type is read from the view's tag at the moment of the
                                    // press. The handler may still be unset, and calling an empty
                                    // std::function throws.
                                    if (self.pressed_) self.pressed_(self.tag());
                                })});
    button_->setTag(type);
}

}  // namespace zarv
