#include "Widgets/TieZiBuyNowCell.h"

#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Label.h"

namespace zarv {

TieZiBuyNowCell::TieZiBuyNowCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiBuyNowCell> TieZiBuyNowCell::create() {
    auto cell = makeScreenWideCell<TieZiBuyNowCell>(65);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->buyBtn_ = kitButton(*cell->contentView(), {.frame = {(W - 160) / 2, 15, 160, 35}, .title = "立即购买",
                                                     .titleColor = ui::Color::white(), .size = 15, .background = Palette::brand,
                                                     .cornerRadius = 3, .clips = true,
                                                     .action = fnd::bindWeak(cell.get(), &TieZiBuyNowCell::action),
                                                     .id = "goods.buy"});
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
