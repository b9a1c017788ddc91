/*
 * Lays out the load-more row in code and hands taps on its button to the delegate. The button and
 * spinner are made in create(), so the constructor alone gives a cell without them.
 */
#include "Widgets/JiazaiMoreViewCell.h"

#include <cstdio>

#include "Widgets/ButtonOptions.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Label.h"

namespace zarv {

JiazaiMoreViewCell::JiazaiMoreViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<JiazaiMoreViewCell> JiazaiMoreViewCell::create() {
    auto cell = makeScreenWideCell<JiazaiMoreViewCell>(jiazaiMoreCellHeight());
    const double W = cell->bounds().width();
    // The layout: a 50-point row with a centred button and the spinner on its left.
    auto button = kitButton(*cell->contentView(), {.frame = {(W - 200) / 2, 5, 200, 40}, .titleColor = ui::Color::gray()});
    button->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](JiazaiMoreViewCell& self, ui::Control& sender) {
                          self.moreBtnClick(static_cast<ui::Button&>(sender));
                      }));
    // The member is a weak pointer; the content view the button was added to keeps it alive.
    cell->moreBtn_ = button;
    cell->juhua_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    // The spinner ends where the button begins: at a width of 375 it covers 67.5 to 87.5.
    cell->juhua_->setFrame({(W - 200) / 2 - 20, 15, 20, 20});
    cell->contentView()->addSubview(cell->juhua_);
    // Called by hand, and only after juhua_ is set, because it uses the spinner unchecked.
    cell->awakeFromNib();
    return cell;
}

void JiazaiMoreViewCell::awakeFromNib() {
    juhua_->setHidden(true);
}

void JiazaiMoreViewCell::setupMoreBtnNum(int64_t count) {
    auto button = moreBtn();
    if (!button) return;
    char text[64];
    // The buffer has room to spare: the text takes at most 43 bytes with a 20-character number.
    std::snprintf(text, sizeof text, "点击加载更多  (%lld)", static_cast<long long>(count));
    button->setTitle(text);
    button->titleLabel()->setFont(ui::Font::systemFont(13));
}

void JiazaiMoreViewCell::moreBtnClick(ui::Button&) {
    auto d = delegate();
    auto button = moreBtn();
    if (d && button) d->jiazaiMoreViewCell(*this, *button);
}

}  // namespace zarv
