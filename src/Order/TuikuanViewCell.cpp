#include "Order/TuikuanViewCell.h"

#include "Category/ButtonRemoveHighlightEffect.h"
#include "Category/ColorHex.h"
#include "Category/PlainLabel.h"
#include "Category/SafeAccess.h"
#include "Core/QAVPayCommodityModel.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

std::shared_ptr<ui::Button> button(const std::shared_ptr<ui::View>& parent, const ui::Rect& frame, const char* title) {
    auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
    b->setFrame(frame);
    b->setTitle(title);
    b->setTitleColor(rgb(51, 51, 51));
    b->titleLabel()->setFont(ui::Font::systemFont(14));
    parent->addSubview(b);
    return b;
}

}  // namespace

std::shared_ptr<TuikuanViewCell> TuikuanViewCell::create() {
    auto cell = std::make_shared<TuikuanViewCell>();
    cell->tuikuanBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](TuikuanViewCell& self, ui::Control&) {
                                     self.tuikuanBtnClick();
                                 }));
    // The seller and goods areas take their taps (no action behind them yet).
    for (const auto& area : {cell->shangjiaView_, cell->dianjiView_})
        area->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) {}));
    return cell;
}

TuikuanViewCell::TuikuanViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {
    const double W = ui::Screen::main().bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    auto content = contentView();
    const ui::Color dark = rgb(51, 51, 51), grey = rgb(153, 153, 153);

    shangjiaView_ = std::make_shared<ui::View>(ui::Rect{0, 10, W, 45});
    shangjiaView_->setAccessibilityIdentifier("shangjiaView");
    shangjiaView_->setBackgroundColor(ui::Color::white());
    content->addSubview(shangjiaView_);
    headIcon_ = std::make_shared<ui::ImageView>(ui::Rect{15, 8, 29, 29});
    headIcon_->setCornerRadius(14.5);
    headIcon_->setClipsToBounds(true);
    shangjiaView_->addSubview(headIcon_);
    shangjia_ = plainLabelIn(shangjiaView_, {54, 0, W - 70, 45}, 15, dark);
    shangjia_->setAccessibilityIdentifier("shangjia");

    dianjiView_ = std::make_shared<ui::View>(ui::Rect{0, 55, W, 100});
    dianjiView_->setBackgroundColor(rgb(248, 248, 248));
    content->addSubview(dianjiView_);
    shangpinIcon_ = std::make_shared<ui::ImageView>(ui::Rect{15, 10, 80, 80});
    shangpinIcon_->setContentMode(ui::ContentMode::ScaleAspectFill);
    shangpinIcon_->setClipsToBounds(true);
    dianjiView_->addSubview(shangpinIcon_);
    shangpinTitle_ = plainLabelIn(dianjiView_, {105, 10, W - 120, 36}, 14, dark);
    shangpinTitle_->setAccessibilityIdentifier("shangpinTitle");
    shangpinTitle_->setNumberOfLines(2);
    colorLabel_ = plainLabelIn(dianjiView_, {105, 50, W - 180, 14}, 12, grey);
    colorLabel_->setAccessibilityIdentifier("colorLabel");
    guigeLabel_ = plainLabelIn(dianjiView_, {105, 68, W - 180, 14}, 12, grey);
    guigeLabel_->setAccessibilityIdentifier("guigeLabel");
    shuliangLabel_ = plainLabelIn(dianjiView_, {W - 75, 68, 60, 14}, 12, dark);
    shuliangLabel_->setAccessibilityIdentifier("shuliangLabel");
    shuliangLabel_->setTextAlignment(ui::TextAlignment::Right);

    auto money = std::make_shared<ui::View>(ui::Rect{0, 155, W, 40});
    money->setBackgroundColor(ui::Color::white());
    content->addSubview(money);
    jineLabel_ = plainLabelIn(money, {15, 0, W - 30, 40}, 14, rgb(237, 78, 23));
    jineLabel_->setAccessibilityIdentifier("jineLabel");
    jineLabel_->setTextAlignment(ui::TextAlignment::Right);

    auto actions = std::make_shared<ui::View>(ui::Rect{0, 195, W, 50});
    actions->setBackgroundColor(ui::Color::white());
    content->addSubview(actions);
    tuikuanBtn_ = button(actions, {W - 85, 10, 70, 30}, "退款");
    tuikuanBtn_->setBorderWidth(1);
    tuikuanBtn_->setBorderColor(rgb(255, 73, 26));
    tuikuanBtn_->setTitleColor(rgb(255, 73, 26));
    tuikuanBtn_->setCornerRadius(1);
    tuikuanBtn_->setClipsToBounds(true);
    setRemoveHighlightEffect(*tuikuanBtn_, true);
    lianxiMaijia_ = button(actions, {15, 10, 90, 30}, "联系卖家");
    callMaijia_ = button(actions, {110, 10, 90, 30}, "拨打电话");
}

void TuikuanViewCell::setTuikuanViewCellWithDict(const OrderedItem& record) {
    record_ = record.value();
    shangpinIcon_->setImageWithURL(record.pic().img(), ui::Image::named("默认图500.png"));
    titleText_ = record.title();
    shangpinTitle_->setText(titleText_);
    colorLabel_->setText("颜色：" + record.colorText());
    guigeLabel_->setText("规格：" + record.standardText());
    shuliangLabel_->setText("X" + std::to_string(record.num()));
    refundFee_ = record.totalFee();
    jineLabel_->setText("实付款：" + QAVPayCommodityModel::yuanText(refundFee_) + "元");
    const User seller = record.seller();
    headIcon_->setImageWithURL(seller.head(), ui::Image::named("默认图100.png"));
    shangjia_->setText(seller.nick());
    idText_ = std::to_string(record.id());
    orderIdText_ = std::to_string(record.orderId());
    orderNo_ = record.orderNo();
}

void TuikuanViewCell::tuikuanBtnClick() {
    if (tuikuanButton_) tuikuanButton_(*this, record_);
}

}  // namespace zarv
