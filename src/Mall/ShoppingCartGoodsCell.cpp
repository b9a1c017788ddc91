#include "Mall/ShoppingCartGoodsCell.h"

#include <algorithm>
#include <cmath>

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Mall/ZarvBuySelectView.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

const ui::Color kShoppingCartGoodsCellGrey = rgb(153, 153, 153);
const ui::Color kShoppingCartGoodsCellDark = rgb(23, 23, 23);
const ui::Color kShoppingCartGoodsCellBand = rgb(240, 239, 239);

constexpr double kTextLeft = 131;  // right of the picture
constexpr double kDetailTop = 57;  // top of the chips area

std::shared_ptr<ui::Label> shoppingCartGoodsCellChipLabel(const std::string& text, double height) {
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, height});
    label->setNumberOfLines(1);
    label->setFont(ui::Font::systemFont(12));
    label->setTextColor(kShoppingCartGoodsCellGrey);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(text);
    label->sizeToFit();
    return label;
}

std::shared_ptr<ui::Label> stepLabel(const std::string& text) {
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setFont(ui::Font::systemFont(16));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(kShoppingCartGoodsCellDark);
    label->setUserInteractionEnabled(true);
    return label;
}

}  // namespace

ShoppingCartGoodsCell::ShoppingCartGoodsCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ShoppingCartGoodsCell> ShoppingCartGoodsCell::create() {
    auto cell = std::make_shared<ShoppingCartGoodsCell>();
    auto* c = cell.get();
    const double W = screenWidth();
    c->setFrame({0, 0, W, 127});
    c->contentView()->setFrame(c->bounds());
    c->contentView()->setBackgroundColor(ui::Color::white());
    c->setSelectionStyle(SelectionStyle::None);

    c->selectActionView_ = std::make_shared<ui::View>(ui::Rect{0, 0, 40, 117});
    c->selectImageView_ = std::make_shared<ui::ImageView>(ui::Rect{12, 40, 20, 20});
    c->selectActionView_->addSubview(c->selectImageView_);
    c->selectActionView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(c, [](ShoppingCartGoodsCell& self, ui::GestureRecognizer&) { self.actionSelectView(); })));
    c->contentView()->addSubview(c->selectActionView_);

    c->goodsImageView_ = std::make_shared<ui::ImageView>(ui::Rect{49, 15, 72, 72});
    c->goodsImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    c->goodsImageView_->setClipsToBounds(true);
    c->contentView()->addSubview(c->goodsImageView_);

    c->invalidView_ = std::make_shared<ui::Label>(ui::Rect{8, 42, 30, 16});
    auto invalidMark = std::static_pointer_cast<ui::Label>(c->invalidView_);
    invalidMark->setText("失效");
    invalidMark->setFont(ui::Font::systemFont(10));
    invalidMark->setTextAlignment(ui::TextAlignment::Center);
    invalidMark->setTextColor(ui::Color::white());
    invalidMark->setBackgroundColor(kShoppingCartGoodsCellGrey);
    invalidMark->setCornerRadius(8);
    invalidMark->setClipsToBounds(true);
    c->contentView()->addSubview(c->invalidView_);

    c->goodsNameLab_ = std::make_shared<ui::Label>(ui::Rect{kTextLeft, 15, W - kTextLeft - 15, 36});
    c->goodsNameLab_->setNumberOfLines(2);
    c->goodsNameLab_->setFont(ui::Font::systemFont(14));
    c->goodsNameLab_->setTextColor(kShoppingCartGoodsCellDark);
    c->contentView()->addSubview(c->goodsNameLab_);

    c->detailView_ = std::make_shared<ui::View>(ui::Rect{kTextLeft, kDetailTop, W - kTextLeft - 15, 14});
    c->detailView_->setClipsToBounds(true);
    c->contentView()->addSubview(c->detailView_);

    c->priceNumberView_ = std::make_shared<ui::View>(ui::Rect{kTextLeft, kDetailTop + 22, W - kTextLeft - 15, 30});
    // Taps on the price and the quantity must not open the goods.
    c->priceNumberView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) {}));
    c->contentView()->addSubview(c->priceNumberView_);
    c->priceLab_ = std::make_shared<ui::Label>(ui::Rect{0, 5, 110, 20});
    c->priceLab_->setFont(ui::Font::systemFont(15));
    c->priceLab_->setTextColor(rgb(237, 78, 23));
    c->priceNumberView_->addSubview(c->priceLab_);

    const double numberWidth = std::min(W / 4, 150.0);
    const double stepWidth = numberWidth / 3.5;
    c->numberView_ = std::make_shared<ui::View>(ui::Rect{c->priceNumberView_->frame().width() - numberWidth, 0, numberWidth, 30});
    c->numberView_->setBorderWidth(0.5);
    c->numberView_->setBorderColor(kShoppingCartGoodsCellGrey);
    c->priceNumberView_->addSubview(c->numberView_);
    c->numberSUBLab_ = stepLabel("-");
    c->numberSUBLab_->setFrame({0, 0, stepWidth, 30});
    c->numberSUBLab_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(c, [](ShoppingCartGoodsCell& self, ui::GestureRecognizer&) { self.actionNumberSUB(); })));
    c->numberView_->addSubview(c->numberSUBLab_);
    c->numberLab_ = stepLabel("1");
    c->numberLab_->setFont(ui::Font::systemFont(14));
    c->numberLab_->setFrame({stepWidth, 0, numberWidth - 2 * stepWidth, 30});
    c->numberView_->addSubview(c->numberLab_);
    c->numberADDLab_ = stepLabel("+");
    c->numberADDLab_->setFrame({numberWidth - stepWidth, 0, stepWidth, 30});
    c->numberADDLab_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(c, [](ShoppingCartGoodsCell& self, ui::GestureRecognizer&) { self.actionNumberADD(); })));
    c->numberView_->addSubview(c->numberADDLab_);

    c->invalidContent_ = std::make_shared<ui::Label>(ui::Rect{kTextLeft, kDetailTop + 22, W - kTextLeft - 15, 20});
    c->invalidContent_->setFont(ui::Font::systemFont(13));
    c->invalidContent_->setTextColor(kShoppingCartGoodsCellGrey);
    c->contentView()->addSubview(c->invalidContent_);

    c->lineView_ = std::make_shared<ui::View>();
    c->contentView()->addSubview(c->lineView_);
    c->changeLineView(false);
    c->changeSelectImage();
    return cell;
}

double ShoppingCartGoodsCell::layoutChips(const fnd::Value& standards, const std::shared_ptr<ui::View>& area) {
    const double limit = screenWidth() - 172;
    double X = 0, Y = 0;
    for (size_t i = 0; i < standards.size(); ++i) {
        const fnd::Value& entry = standards.at(i);
        auto container = std::make_shared<ui::View>(ui::Rect{X, Y, 100, 14});
        container->setBackgroundColor(ui::Color::clear());
        auto name = shoppingCartGoodsCellChipLabel(stringValueForKey(entry, "name") + ":", 12);
        name->setFrame({0, 0, name->frame().width(), name->frame().height()});
        auto value = shoppingCartGoodsCellChipLabel(stringValueForKey(safeObjectForKey(entry, "info"), "name"), 14);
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
    const double Y = layoutChips(safeObjectForKey(goods, "standards"), nullptr);
    return static_cast<int32_t>(std::floor(Y + 71 + 56.5)) + (isLastStoreGoods ? 10 : 0);
}

void ShoppingCartGoodsCell::setupGoodsMessage(const fnd::Value& goods) {
    goodsImageView_->setImageWithURL(VOZedor::checkURLStrWhit(safeObjectForKey(safeObjectForKey(goods, "pic"), "img")),
                                     ui::Image::named("默认图500.png"));
    goodsNameLab_->setText(stringValueForKey(goods, "title"));
    priceLab_->setText(ZarvBuySelectView::priceText(longlongForKey(goods, "price")));
    for (auto& sub : std::vector<std::shared_ptr<ui::View>>(detailView_->subviews())) sub->removeFromSuperview();
    detailViewHeight_ = layoutChips(safeObjectForKey(goods, "standards"), detailView_) + 14;
}

void ShoppingCartGoodsCell::setupBuyMessage(const fnd::Value& goods) {
    select_ = static_cast<int>(intValueForKey(goods, "select"));
    number_ = static_cast<int>(intValueForKey(goods, "pnum"));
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
    invalidContent_->setText(stringValueForKey(goods, "exReason"));
    invalidView_->setHidden(false);
    invalidContent_->setHidden(false);
    selectActionView_->setHidden(true);
    priceNumberView_->setHidden(true);
}

void ShoppingCartGoodsCell::isLastStoreGoods() { changeLineView(true); }

void ShoppingCartGoodsCell::changeLineView(bool thick) {
    thickLine_ = thick;
    lineView_->setBackgroundColor(thick ? kShoppingCartGoodsCellBand : kShoppingCartGoodsCellGrey);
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
    numberSUBLab_->setTextColor(number_ == 1 ? kShoppingCartGoodsCellGrey : kShoppingCartGoodsCellDark);
}

void ShoppingCartGoodsCell::actionSelectView() {
    select_ = select_ == 0 ? 1 : 0;
    changeSelectImage();
    if (!changeBuyMessage_) return;
    goodsMessage_.set("select", fnd::Value(select_));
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
        goodsMessage_.set("select", fnd::Value(1));
    }
    actionNumber(1);
}

void ShoppingCartGoodsCell::actionNumber(int step) {
    number_ += step;
    changeBuyNumber();
    if (!changeBuyMessage_) return;
    goodsMessage_.set("pnum", fnd::Value(number_));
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
