/*
 * Shows one ordered item as a card with its seller, goods, amount and buttons, and passes a touch
 * on the refund button to a handler. create() lays out the views and wires the button;
 * setTuikuanViewCellWithDict() fills them from a record and remembers it; tuikuanBtnClick() hands
 * that remembered record to tuikuanButton_. The cell itself sends no request, so what a refund
 * does is up to the handler.
 */
#include "Order/TuikuanViewCell.h"

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Core/QAVPayCommodityModel.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<TuikuanViewCell> TuikuanViewCell::create() {
    auto cell = makeLaidOutCell(kHeight, &TuikuanViewCell::buildViews);
    // Wired after makeLaidOutCell(), because the button is created in buildViews(). The weak
    // binding keeps the cell from owning itself through its own button.
    cell->tuikuanBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](TuikuanViewCell& self, ui::Control&) {
                                     self.tuikuanBtnClick();
                                 }));
    // The seller and goods areas take their taps (no action behind them yet).
    for (const auto& area : {cell->shangjiaView_, cell->dianjiView_})
        area->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) {}));
    return cell;
}

TuikuanViewCell::TuikuanViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

// The card is a stack of fixed bands: a 10-point gap, the seller at 10, the goods at 55, the
// amount at 155 and the buttons at 195, ending at 245. Changing the height of one band means
// moving those below it.
void TuikuanViewCell::buildViews() {
    const double W = bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    auto content = contentView();

    shangjiaView_ = kitView(*content, {.frame = {0, 10, W, 45}, .background = ui::Color::white(), .id = "order.storeRow"});
    // Half of 29 is 14.5, which makes the clipped picture round.
    headIcon_ = kitImageView(*shangjiaView_, {.frame = {15, 8, 29, 29}, .cornerRadius = 14.5, .clips = true});
    shangjia_ = kitLabel(*shangjiaView_, {.frame = {54, 0, W - 70, 45}, .size = 15, .color = Palette::body, .id = "order.storeName"});

    dianjiView_ = kitView(*content, {.frame = {0, 55, W, 100}, .background = rgb(248, 248, 248)});
    // Aspect fill enlarges a picture that is not square beyond the 80-point frame; clipping cuts
    // off what would run over the texts beside it.
    shangpinIcon_ = kitImageView(*dianjiView_, {.frame = {15, 10, 80, 80}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                .clips = true});
    shangpinTitle_ = kitLabel(*dianjiView_, {.frame = {105, 10, W - 120, 36}, .size = 14, .color = Palette::body, .lines = 2,
                                             .id = "goods.heading"});
    // This line and the one below it end where the quantity begins: at a width of 375 they run
    // from 105 for 195 points to 300, which is W - 75. A wider line would run under the quantity.
    colorLabel_ = kitLabel(*dianjiView_, {.frame = {105, 50, W - 180, 14}, .size = 12, .color = Palette::secondary,
                                          .id = "goods.colour"});
    guigeLabel_ = kitLabel(*dianjiView_, {.frame = {105, 68, W - 180, 14}, .size = 12, .color = Palette::secondary,
                                          .id = "goods.spec"});
    shuliangLabel_ = kitLabel(*dianjiView_, {.frame = {W - 75, 68, 60, 14}, .size = 12, .color = Palette::body,
                                             .alignment = ui::TextAlignment::Right, .id = "goods.quantity"});

    auto money = kitView(*content, {.frame = {0, 155, W, 40}, .background = ui::Color::white()});
    jineLabel_ = kitLabel(*money, {.frame = {15, 0, W - 30, 40}, .size = 14, .color = Palette::brand,
                                   .alignment = ui::TextAlignment::Right, .id = "order.amount"});

    auto actions = kitView(*content, {.frame = {0, 195, W, 50}, .background = ui::Color::white()});
    tuikuanBtn_ = kitButton(*actions, {.frame = {W - 85, 10, 70, 30}, .title = "退款", .titleColor = rgb(255, 73, 26), .size = 14,
                                       .cornerRadius = 1, .clips = true, .borderWidth = 1, .borderColor = rgb(255, 73, 26),
                                       .plain = true});
    lianxiMaijia_ = kitButton(*actions, {.frame = {15, 10, 90, 30}, .title = "联系卖家", .titleColor = Palette::body, .size = 14});
    callMaijia_ = kitButton(*actions, {.frame = {110, 10, 90, 30}, .title = "拨打电话", .titleColor = Palette::body, .size = 14});
}

void TuikuanViewCell::setTuikuanViewCellWithDict(const OrderedItem& record) {
    record_ = record;
    shangpinIcon_->setImageWithURL(record.pic().img(), ui::Image::named("默认图500.png"));
    titleText_ = record.title();
    shangpinTitle_->setText(titleText_);
    // An option the goods do not have leaves no empty line.
    colorLabel_->setText("颜色：" + record.colorText());
    // Set on every fill and not just for an empty option, or a reused row whose last goods had no
    // colour would keep the line hidden.
    colorLabel_->setHidden(record.colorText().empty());
    guigeLabel_->setText("规格：" + record.standardText());
    guigeLabel_->setHidden(record.standardText().empty());
    shuliangLabel_->setText("X" + std::to_string(record.num()));
    // The label is formatted from the stored fee, so the amount shown and the amount kept cannot
    // differ.
    refundFee_ = record.totalFee();
    jineLabel_->setText("实付款：" + QAVPayCommodityModel::yuanText(refundFee_) + "元");
    const User seller = record.seller();
    headIcon_->setImageWithURL(seller.head(), ui::Image::named("默认图100.png"));
    shangjia_->setText(seller.nick());
    orderNo_ = record.orderNo();
}

void TuikuanViewCell::tuikuanBtnClick() {
    // Calling an empty std::function throws, so a touch without a handler does nothing. The record
    // passed is the one from the latest fill, which after reuse is the item now on screen.
    if (tuikuanButton_) tuikuanButton_(*this, record_);
}

}  // namespace zarv
