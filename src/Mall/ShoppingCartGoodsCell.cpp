#include "Mall/ShoppingCartGoodsCell.h"

#include <algorithm>
#include <cmath>

#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Core/CartLine.h"
#include "Mall/ZarvBuySelectView.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr double kTextLeft = 131;  // right of the picture
constexpr double kDetailTop = 57;  // top of the chips area

std::shared_ptr<ui::Label> shoppingCartGoodsCellChipLabel(const std::string& text, double height) {
    auto label = makeKitLabel({.frame = {0, 0, 100, height}, .size = 12, .color = Palette::secondary, .text = text,
                               .background = ui::Color::clear()});
    label->sizeToFit();
    return label;
}

// The stepper's minus, count and plus.
std::shared_ptr<ui::Label> shoppingCartStepLabel(ui::View& parent, ui::Rect frame, const std::string& text, double size) {
    auto label = kitLabel(parent, {.frame = frame, .size = size, .color = Palette::ink, .alignment = ui::TextAlignment::Center,
                                   .text = text});
    label->setUserInteractionEnabled(true);
    return label;
}

}  // namespace

ShoppingCartGoodsCell::ShoppingCartGoodsCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ShoppingCartGoodsCell> ShoppingCartGoodsCell::create() {
    auto cell = std::make_shared<ShoppingCartGoodsCell>();
    cell->setFrame({0, 0, screenWidth(), 127});
    cell->contentView()->setFrame(cell->bounds());
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    cell->buildGoodsViews();
    cell->buildPriceRow();
    cell->invalidContent_ = kitLabel(*cell->contentView(), {.frame = {kTextLeft, kDetailTop + 22, cell->bounds().width() - kTextLeft - 15, 20},
                                                            .size = 13, .color = Palette::secondary});
    cell->invalidContent_->setAccessibilityIdentifier("invalidContent");
    cell->lineView_ = std::make_shared<ui::View>();
    cell->lineView_->setAccessibilityIdentifier("lineView");
    cell->contentView()->addSubview(cell->lineView_);
    cell->changeLineView(false);
    cell->changeSelectImage();
    return cell;
}

// The select mark, the picture, the invalid mark, the name and the chips' area.
void ShoppingCartGoodsCell::buildGoodsViews() {
    const double W = bounds().width();
    auto& content = *contentView();
    selectActionView_ = std::make_shared<ui::View>(ui::Rect{0, 0, 40, 117});
    selectActionView_->setAccessibilityIdentifier("selectActionView");
    selectImageView_ = std::make_shared<ui::ImageView>(ui::Rect{12, 40, 20, 20});
    selectImageView_->setAccessibilityIdentifier("selectImageView");
    selectActionView_->addSubview(selectImageView_);
    selectActionView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ShoppingCartGoodsCell& self, ui::GestureRecognizer&) { self.actionSelectView(); })));
    content.addSubview(selectActionView_);

    goodsImageView_ = std::make_shared<ui::ImageView>(ui::Rect{49, 15, 72, 72});
    goodsImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    goodsImageView_->setClipsToBounds(true);
    content.addSubview(goodsImageView_);

    invalidView_ = kitLabel(content, {.frame = {8, 42, 30, 16}, .size = 10, .color = ui::Color::white(),
                                      .alignment = ui::TextAlignment::Center, .text = "失效", .background = Palette::secondary});
    invalidView_->setCornerRadius(8);
    invalidView_->setClipsToBounds(true);

    goodsNameLab_ = kitLabel(content, {.frame = {kTextLeft, 15, W - kTextLeft - 15, 36}, .size = 14, .color = Palette::ink, .lines = 2});

    detailView_ = std::make_shared<ui::View>(ui::Rect{kTextLeft, kDetailTop, W - kTextLeft - 15, 14});
    detailView_->setClipsToBounds(true);
    content.addSubview(detailView_);
}

// The price and the quantity's stepper.
void ShoppingCartGoodsCell::buildPriceRow() {
    const double W = bounds().width();
    priceNumberView_ = std::make_shared<ui::View>(ui::Rect{kTextLeft, kDetailTop + 22, W - kTextLeft - 15, 30});
    priceNumberView_->setAccessibilityIdentifier("priceNumberView");
    // Taps on the price and the quantity must not open the goods.
    priceNumberView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) {}));
    contentView()->addSubview(priceNumberView_);
    priceLab_ = kitLabel(*priceNumberView_, {.frame = {0, 5, 110, 20}, .size = 15, .color = Palette::brand});
    priceLab_->setAccessibilityIdentifier("priceLab");

    const double numberWidth = std::min(W / 4, 150.0);
    const double stepWidth = numberWidth / 3.5;
    numberView_ = std::make_shared<ui::View>(ui::Rect{priceNumberView_->frame().width() - numberWidth, 0, numberWidth, 30});
    numberView_->setBorderWidth(0.5);
    numberView_->setBorderColor(Palette::secondary);
    priceNumberView_->addSubview(numberView_);
    numberSUBLab_ = shoppingCartStepLabel(*numberView_, {0, 0, stepWidth, 30}, "-", 16);
    numberSUBLab_->setAccessibilityIdentifier("numberSUBLab");
    numberSUBLab_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ShoppingCartGoodsCell& self, ui::GestureRecognizer&) { self.actionNumberSUB(); })));
    numberLab_ = shoppingCartStepLabel(*numberView_, {stepWidth, 0, numberWidth - 2 * stepWidth, 30}, "1", 14);
    numberLab_->setAccessibilityIdentifier("numberLab");
    numberADDLab_ = shoppingCartStepLabel(*numberView_, {numberWidth - stepWidth, 0, stepWidth, 30}, "+", 16);
    numberADDLab_->setAccessibilityIdentifier("numberADDLab");
    numberADDLab_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ShoppingCartGoodsCell& self, ui::GestureRecognizer&) { self.actionNumberADD(); })));
}

double ShoppingCartGoodsCell::layoutChips(const RecordList<OrderLine::Standard>& standards, const std::shared_ptr<ui::View>& area) {
    const double limit = screenWidth() - 172;
    double X = 0, Y = 0;
    for (const OrderLine::Standard entry : standards) {
        auto container = std::make_shared<ui::View>(ui::Rect{X, Y, 100, 14});
        container->setBackgroundColor(ui::Color::clear());
        auto name = shoppingCartGoodsCellChipLabel(entry.name() + ":", 12);
        name->setFrame({0, 0, name->frame().width(), name->frame().height()});
        auto value = shoppingCartGoodsCellChipLabel(entry.choice(), 14);
        value->setFrame({name->frame().width() + 1, 0, value->frame().width(), value->frame().height()});
        container->addSubview(name);
        container->addSubview(value);
        const double width = value->frame().maxX();
        if (X + width > limit) {
            X = 0;
            Y += 20;
        }
        container->setFrame({X, Y, width, 14});
        if (area) area->addSubview(container);
        X = std::floor(width + 20 + X);
    }
    return Y;
}

int32_t ShoppingCartGoodsCell::getShoppingCartGoodsCellHight(const fnd::Value& goods, bool isLastStoreGoods) {
    const double Y = layoutChips(CartLine(goods).standards(), nullptr);
    return static_cast<int32_t>(std::floor(Y + 71 + 56.5)) + (isLastStoreGoods ? 10 : 0);
}

void ShoppingCartGoodsCell::setupGoodsMessage(const CartLine& goods) {
    goodsImageView_->setImageWithURL(VOZedor::checkURLStrWhit(goods.pic().imgValue()), ui::Image::named("默认图500.png"));
    goodsNameLab_->setText(goods.title());
    priceLab_->setText(ZarvBuySelectView::priceText(goods.price()));
    for (auto& sub : std::vector<std::shared_ptr<ui::View>>(detailView_->subviews())) sub->removeFromSuperview();
    detailViewHeight_ = layoutChips(goods.standards(), detailView_) + 14;
}

void ShoppingCartGoodsCell::setupBuyMessage(const CartLine& goods) {
    select_ = static_cast<int>(goods.selectFlag());
    number_ = static_cast<int>(goods.count());
    changeSelectImage();
    changeBuyNumber();
}

void ShoppingCartGoodsCell::setupShoppingCartGoodsCellMessage(const fnd::Value& goods, ui::IndexPath index, Change change) {
    selfIndexPath_ = index;
    changeBuyMessage_ = std::move(change);
    goodsMessage_ = goods.mutableCopy();
    invalid_ = false;
    setupGoodsMessage(goods);
    setupBuyMessage(goods);
    changeLineView(false);
    invalidView_->setHidden(true);
    invalidContent_->setHidden(true);
    selectActionView_->setHidden(false);
    priceNumberView_->setHidden(false);
}

void ShoppingCartGoodsCell::setupInvalidCartCellMessage(const fnd::Value& goods) {
    goodsMessage_ = goods.mutableCopy();
    invalid_ = true;
    setupGoodsMessage(goods);
    changeLineView(true);
    invalidContent_->setText(CartLine(goods).exReason());
    invalidView_->setHidden(false);
    invalidContent_->setHidden(false);
    selectActionView_->setHidden(true);
    priceNumberView_->setHidden(true);
}

void ShoppingCartGoodsCell::isLastStoreGoods() { changeLineView(true); }

void ShoppingCartGoodsCell::changeLineView(bool thick) {
    thickLine_ = thick;
    lineView_->setBackgroundColor(thick ? Palette::groupBackground : Palette::secondary);
    layoutRow();
}

void ShoppingCartGoodsCell::layoutRow() {
    const double W = screenWidth();
    ui::Rect d = detailView_->frame();
    detailView_->setFrame({d.x(), d.y(), d.width(), detailViewHeight_});
    const double below = d.y() + detailViewHeight_ + 8;
    ui::Rect p = priceNumberView_->frame();
    priceNumberView_->setFrame({p.x(), below, p.width(), p.height()});
    ui::Rect r = invalidContent_->frame();
    invalidContent_->setFrame({r.x(), below + 5, r.width(), r.height()});
    // The separator: a hairline from the text's left, or a full-width band that closes the group.
    const double lineTop = below + 30 + 10;
    const double left = thickLine_ ? 0 : 92;
    lineView_->setFrame({left, lineTop, W - left, thickLine_ ? 10 : 0.5});
    setFrame({frame().x(), frame().y(), W, lineTop + (thickLine_ ? 10 : 0.5)});
    contentView()->setFrame(bounds());
}

void ShoppingCartGoodsCell::changeSelectImage() {
    selectImageView_->setImage(ui::Image::named(select_ == 1 ? "购物车_选中状态" : "购物车_未选中状态"));
}

void ShoppingCartGoodsCell::changeBuyNumber() {
    numberLab_->setText(std::to_string(number_));
    numberSUBLab_->setTextColor(number_ == 1 ? Palette::secondary : Palette::ink);
}

void ShoppingCartGoodsCell::actionSelectView() {
    select_ = select_ == 0 ? 1 : 0;
    changeSelectImage();
    if (!changeBuyMessage_) return;
    CartLine(goodsMessage_).setSelect(select_);
    auto change = changeBuyMessage_;
    change(goodsMessage_, selfIndexPath_);
}

void ShoppingCartGoodsCell::actionNumberSUB() {
    if (number_ > 1) actionNumber(-1);
}

void ShoppingCartGoodsCell::actionNumberADD() {
    if (select_ == 0) {
        select_ = 1;
        changeSelectImage();
        CartLine(goodsMessage_).setSelect(1);
    }
    actionNumber(1);
}

void ShoppingCartGoodsCell::actionNumber(int step) {
    number_ += step;
    changeBuyNumber();
    if (!changeBuyMessage_) return;
    CartLine(goodsMessage_).setPnum(number_);
    auto change = changeBuyMessage_;
    change(goodsMessage_, selfIndexPath_);
}

void ShoppingCartGoodsCell::applyEditing(bool editing) {
    ui::Rect f = selectActionView_->frame();
    selectActionView_->setFrame({f.x(), f.y(), editing ? 2.0 : 40.0, f.height()});
    selectActionView_->setAlpha(editing ? 0 : 1);
}

void ShoppingCartGoodsCell::setEditing(bool editing, bool animated) {
    ui::TableViewCell::setEditing(editing, animated);
    if (!animated) {
        applyEditing(editing);
        return;
    }
    if (invalid_) return;
    ui::Animation::animateWithDuration(0.3, fnd::bindWeak(this, [editing](ShoppingCartGoodsCell& self) {
                                           self.applyEditing(editing);
                                       }));
}

}  // namespace zarv
