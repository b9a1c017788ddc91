/*
 * Lays out one goods row and sizes it to its options text. `create` builds the views and wires the
 * button once; `setupGoodsListCellMessage` then fills them and may be called again when the cell
 * is reused. The line's after-sales state goes through `buttonStateFor` to
 * `setupControlBtnEnabled`, and a tap hands the stored line to the stored callback. The row height
 * is worked out without a cell, so `goodsListCellHeight` and the fill have to measure the same
 * text with the same font and width.
 */
#include "Order/GoodsListCell.h"

#include <algorithm>
#include <cmath>

#include "Category/SafeAccess.h"
#include "Category/TextSize.h"
#include "Category/VOZedorLabel.h"
#include "Order/OrderFormStyle.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

namespace {

// The picture's 15 margin and 60 width, and a gap of 10.
constexpr double kGoodsListCellTextX = 85;
// Kept free at the right: the smallest button, 71, its 15 margin and a gap of 10.
constexpr double kButtonArea = 96;
constexpr double kGoodsListCellButtonHeight = 28;

// Whole points only; a 320 wide row gives 320 - 85 - 96 = 139.
int32_t descWidth(double W) { return static_cast<int32_t>(W - kGoodsListCellTextX - kButtonArea); }

}  // namespace

// A state not listed gets the same button as `None`.
GoodsListCell::ButtonState GoodsListCell::buttonStateFor(ExchangeStatus exchangestatus) {
    switch (exchangestatus) {
    case ExchangeStatus::None: return {"申请退/换", true};
    case ExchangeStatus::Applied: return {"申请中", false};
    case ExchangeStatus::Agreed: return {"同意退/换", true};
    case ExchangeStatus::SendingBack: return {"寄回中", false};
    case ExchangeStatus::Done: return {"完成退换货", false};
    case ExchangeStatus::Refused: return {"商家拒绝", false};
    default: return {"申请退/换", true};
    }
}

double GoodsListCell::goodsListCellHeight(const OrderLine& goods, double W) {
    const std::string desc = OrderFormStyle::standardsText(goods.standards());
    const ui::Size size = VOZedorLabel::labSizeWithStr(fnd::Value(desc), ui::Font::systemFont(12), descWidth(W), 0);
    // The text starts at y 57, under the name. A text 14.3 high gives floor(74.3) + 26 = 100; one
    // measured as 0 still gives 86, which holds the picture ending at 75.
    return std::floor(size.height + 60) + 26;
}

std::shared_ptr<GoodsListCell> GoodsListCell::create() {
    auto cell = makeLaidOutCell(goodsListCellHeight(OrderLine(), screenWidth()), &GoodsListCell::buildViews);
    // Weak, because the cell owns the button that keeps this action.
    cell->controlBtn_->addAction(ui::TouchUpInside,
                                 fnd::bindWeak(cell.get(), [](GoodsListCell& self, ui::Control&) { self.controlAction(); }));
    return cell;
}

GoodsListCell::GoodsListCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void GoodsListCell::buildViews() {
    const double W = bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    setBackgroundColor(ui::Color::hex(0xf2f2f2));
    contentView()->setBackgroundColor(ui::Color::white());
    goodsImageView_ = kitImageView(*contentView(), {.frame = {15, 15, 60, 60}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                    .clips = true});
    goodsNameLab_ = kitLabel(*contentView(), {.frame = {kGoodsListCellTextX, 15, W - kGoodsListCellTextX - kButtonArea, 36},
                                              .size = 14, .color = Palette::body, .lines = 2});
    // The height of 14 is a start value; each fill replaces it with the measured one.
    goodsDescLab_ = kitLabel(*contentView(), {.frame = {kGoodsListCellTextX, 57, W - kGoodsListCellTextX - kButtonArea, 14},
                                              .size = 12, .color = Palette::secondary, .lines = 0, .id = "goods.description"});
    controlBtn_ = kitButton(*contentView(), {.frame = {W - 15 - kMinButtonWidth, 30, kMinButtonWidth, kGoodsListCellButtonHeight},
                                             .size = 13, .cornerRadius = 1, .clips = true, .borderWidth = 0.5,
                                             .borderColor = Palette::alert, .id = "afterSales.apply"});
}

void GoodsListCell::setupGoodsListCellMessage(const OrderLine& goods, ActionBlock actionBlock) {
    const double W = bounds().width();
    messageDic_ = goods;
    selfBlock_ = std::move(actionBlock);
    goodsImageView_->setImageWithURL(goods.pic().img(), ui::Image::named("默认图500.png"));
    goodsNameLab_->setText(goods.title());
    const std::string desc = OrderFormStyle::standardsText(goods.standards());
    goodsDescLab_->setText(desc);
    const ui::Size size = VOZedorLabel::labSizeWithStr(fnd::Value(desc), ui::Font::systemFont(12), descWidth(W), 0);
    // Rounded up so that the last line is not cut: 14.3 becomes 15.
    goodsDescLab_->setFrame({kGoodsListCellTextX, 57, W - kGoodsListCellTextX - kButtonArea, std::ceil(size.height)});
    controlBtn_->setEnabled(true);
    const ButtonState state = buttonStateFor(goods.exchangeStatus());
    setupControlBtnEnabled(state.enabled, state.title);
}

void GoodsListCell::setupControlBtnEnabled(bool enabled, const std::string& title) {
    const double W = bounds().width();
    controlBtn_->setEnabled(enabled);
    const ui::Color colour = enabled ? Palette::alert : Palette::secondary;
    // Both button states get the colour, so a disabled title matches its border.
    controlBtn_->setTitleColor(colour, ui::Normal);
    controlBtn_->setTitleColor(colour, ui::Disabled);
    controlBtn_->setBorderColor(colour);
    controlBtn_->setTitle(title, ui::Normal);
    // A title 55 wide gives 75; one 40 wide gives 60 and so gets the minimum of 71. The right edge
    // stays put: in a 320 wide cell a width of 75 puts x at 230.
    const double width = std::max(kMinButtonWidth, sizeWithFontByWidth(title, controlBtn_->titleLabel()->font(), 100).width + 20);
    const ui::Rect f = controlBtn_->frame();
    controlBtn_->setFrame({W - 15 - width, f.y(), width, f.height()});
}

void GoodsListCell::controlAction() {
    // Without a callback, or with a null record, a tap does nothing.
    if (selfBlock_ && !messageDic_.value().isNull()) selfBlock_(messageDic_);
}

}  // namespace zarv
