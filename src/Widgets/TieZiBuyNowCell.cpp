#include "Widgets/TieZiBuyNowCell.h"

#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

TieZiBuyNowCell::TieZiBuyNowCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiBuyNowCell> TieZiBuyNowCell::create() {
    auto cell = makeScreenWideCell<TieZiBuyNowCell>(65);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->buyBtn_ = std::make_shared<ui::Button>(ui::Rect{(W - 160) / 2, 15, 160, 35});
    cell->buyBtn_->setAccessibilityIdentifier("buyBtn");
    cell->buyBtn_->setTitle("立即购买");
    cell->buyBtn_->setTitleColor(ui::Color::white());
    cell->buyBtn_->titleLabel()->setFont(ui::Font::systemFont(15));
    cell->buyBtn_->setBackgroundColor(ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0));
    cell->buyBtn_->setCornerRadius(3);
    cell->buyBtn_->setClipsToBounds(true);
    cell->buyBtn_->addAction(ui::TouchUpInside,
                             fnd::bindWeak(cell.get(), [](TieZiBuyNowCell& self, ui::Control&) { self.action(); }));
    cell->contentView()->addSubview(cell->buyBtn_);
    return cell;
}

void TieZiBuyNowCell::setupTtieZiBuyNowCell(const fnd::Value& product, BuyAction action) {
    buyMessage_ = product;
    buyBtnAction_ = std::move(action);
}

void TieZiBuyNowCell::action() {
    if (buyBtnAction_) buyBtnAction_(buyMessage_);
}

}  // namespace zarv
