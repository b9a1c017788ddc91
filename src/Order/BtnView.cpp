/*
 * Builds a row of pill buttons whose zero-based tags carry the rating: showRating lights them from
 * a stored value, while btnClick lights them from a tap and reports the result.
 */
#include "Order/BtnView.h"

#include "Category/ButtonRemoveHighlightEffect.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"

namespace zarv {

std::shared_ptr<BtnView> BtnView::create(const ui::Rect& frame) {
    auto view = std::make_shared<BtnView>(frame);
    view->awakeFromNib();
    return view;
}

BtnView::BtnView(const ui::Rect& frame) : ui::View(frame) {}

void BtnView::awakeFromNib() {
    // A second call must not add another five buttons.
    if (!buttons_.empty()) return;
    for (int i = 0; i < kCount; ++i) {
        auto button = std::make_shared<ui::Button>();
        button->setTag(i);
        button->setImage(ui::Image::named("药丸"), ui::Normal);
        button->setImage(ui::Image::named("药丸选中"), ui::Selected);
        setRemoveHighlightEffect(*button, true);
        button->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](BtnView& self, ui::Control& c) {
                              self.btnClick(static_cast<ui::Button&>(c));
                          }));
        addSubview(button);
        buttons_.push_back(button);
    }
    setNeedsLayout();
}

void BtnView::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    // Six equal gaps surround five buttons: at width 210 the gap is (210 - 150) / 6 = 10, so they
    // start at 10, 50, 90, 130 and 170.
    const double gap = (w - kCount * kButtonSize) / (kCount + 1);
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame({gap + (gap + kButtonSize) * static_cast<double>(i), (h - kButtonSize) / 2, kButtonSize, kButtonSize});
}

void BtnView::showRating(int rating) {
    btnTag_ = rating;
    // Rating 3 lights tags 0, 1 and 2; changeBlock_ is not called here.
    for (const auto& button : buttons_) button->setSelected(button->tag() < rating);
}

void BtnView::btnClick(ui::Button& button) {
    btnTag_ = static_cast<int>(button.tag()) + 1;
    for (const auto& b : buttons_) b->setSelected(b->tag() <= button.tag());
    if (changeBlock_) changeBlock_(btnTag_);
}

}  // namespace zarv
