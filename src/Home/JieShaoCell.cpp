/*
 * Shows one goods record as a framed card whose views are built once and refilled for each record.
 * Filling stores the record, sets texts and pictures, then stacks the labels downwards and sizes
 * the cell. The row height can also be computed without a cell, from the same fonts, widths and
 * spacings, so a change to the layout has to be made in both places.
 */
#include "Home/JieShaoCell.h"

#include <algorithm>
#include <cmath>

#include "Category/ColorHex.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Core/GoodsPrice.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

// Every text of the row is measured at the card's inner width, 40 less than the row's W.
int32_t jieShaoCellTextWidth(double W) { return static_cast<int32_t>(W - 40); }
// Both the labels and the measuring take their fonts from here, which keeps the drawn and the
// computed heights in step.
ui::Font jieShaoCellTitleFont() { return ui::Font::systemFont(18); }
ui::Font smallFont() { return ui::Font::systemFont(14); }

// The frame is W - 20 wide; the picture and the texts inside it are W - 40 wide from x 10. The gaps of the layout (the row's height rule
// adds up the same parts: 10 above the frame, 15 above the title, 10 above the reasons, 6 above
// the description, the price's 18 or 4, its 30-point row, 15 below it, 20 below the frame).
constexpr double kInset = 10;
constexpr double kFrameTop = 10;

// The text as attributed text, spaced only when it takes more than one line.
void setSpacedText(ui::Label& label, const fnd::Value& text, const ui::Font& font, int32_t spacing, double oneLineLimit, double W) {
    // Clearing the label matters on a refill: the previous record's text would otherwise stay.
    if (!text.isString()) {
        label.setAttributedText(ui::AttributedText());
        return;
    }
    // This height only decides whether spacing is used; it does not set the label's frame. For a
    // title with limit 35, a measured 34 gives spacing 0 and 35 gives spacing 7.
    const double h = VOZedor::labSizeWithStr(text, font, jieShaoCellTextWidth(W), spacing, 2).height;
    ui::AttributedText attributed(text.stringValue());
    attributed.addLineSpacing(attributed.wholeRange(), h < oneLineLimit ? 0 : spacing);
    label.setFont(font);
    label.setAttributedText(attributed);
}

}  // namespace

JieShaoCell::JieShaoCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<JieShaoCell> JieShaoCell::create() {
    const double W = screenWidth();
    // The starting height is the described-goods height with texts of no height: 394 for a W of
    // 400. layoutTexts replaces it.
    auto cell = makeScreenWideCell<JieShaoCell>(W * 0.75 + 94);
    cell->setBackgroundColor(ui::Color::clear());
    cell->contentView()->setBackgroundColor(ui::Color::clear());
    cell->setSelectionStyle(SelectionStyle::None);

    // The frame has to come first, since the other two steps add their views to it. The store
    // strip follows the picture so that it lies on top.
    cell->buildFrameAndPicture();
    cell->buildStoreStrip();
    cell->buildTexts();
    return cell;
}

// The framed card and its picture.
void JieShaoCell::buildFrameAndPicture() {
    const double W = bounds().width(), cw = W - 40, P = cw * 0.75;
    // The height stays 0 until layoutTexts knows where the price row ends. Dividing by the screen
    // scale makes the border one device pixel thick.
    beiJingView_ = kitView(*contentView(), {.frame = {10, kFrameTop, W - 20, 0}, .background = ui::Color::white(),
                                            .borderWidth = 1.0 / ui::Screen::main().scale(), .borderColor = Palette::slate});
    pictureView_ = kitView(*beiJingView_, {.frame = {kInset, kInset, cw, P}, .clips = true});
    pictureImg_ = kitImageView(*pictureView_, {.frame = {0, 0, cw, P}, .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true});
}

// The store strip over the picture's bottom: a round logo, the name and a framed badge.
void JieShaoCell::buildStoreStrip() {
    const double cw = bounds().width() - 40, P = cw * 0.75;
    // With W 400 the picture is 360 by 270, so the strip starts at 10 + 270 - 44 = 236 and ends
    // level with the picture's bottom at 280.
    shangjiaView_ = kitView(*beiJingView_, {.frame = {kInset, kInset + P - 44, cw, 44}, .background = rgb(255, 255, 255, 0.92),
                                            .id = "goods.storeBox"});
    headIamge_ = kitImageView(*shangjiaView_, {.frame = {10, 7, 30, 30}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                               .cornerRadius = 15, .clips = true, .borderWidth = 1,
                                               .borderColor = Palette::slate});
    // The 84 kept free on the right holds the badge: with cw 360 the name ends at 276 and the
    // badge runs from 286 to 348.
    nameLabel_ = kitLabel(*shangjiaView_, {.frame = {48, 0, cw - 48 - 84, 44}, .size = 13, .color = Palette::ink, .id = "goods.storeName"});
    isrzLabel_ = kitLabel(*shangjiaView_, {.frame = {cw - 74, 12, 62, 20}, .size = 11, .color = Palette::slate,
                                          .alignment = ui::TextAlignment::Center, .id = "store.verifiedText"});
    isrzLabel_->setBorderWidth(1);
    isrzLabel_->setBorderColor(Palette::slate);
}

// The title, reasons, store text, prices and the buy button, placed when the goods come.
void JieShaoCell::buildTexts() {
    const double cw = bounds().width() - 40;
    auto& card = *beiJingView_;
    titleLabel_ = kitLabel(card, {.size = jieShaoCellTitleFont().pointSize(), .color = Palette::ink, .lines = 0});
    reasonsLabel_ = kitLabel(card, {.size = smallFont().pointSize(), .color = Palette::slate, .lines = 3});
    storeLabel_ = kitLabel(card, {.size = smallFont().pointSize(), .color = Palette::secondary, .lines = 3});
    priceLabel_ = kitLabel(card, {.size = 20, .color = Palette::brand, .id = "goods.price"});
    yuanjiaLabel_ = kitLabel(card, {.size = 12, .color = Palette::secondary, .id = "goods.listPrice"});
    // The button ends at the picture's right edge; its top is set later with the price row. The
    // weak binding avoids a cycle, as the cell owns the button that holds the action.
    buyBtn_ = kitButton(card, {.frame = {kInset + cw - 75, 0, 75, 30}, .title = "购买", .titleColor = ui::Color::white(), .size = 14,
                               .background = Palette::brand, .cornerRadius = 3,
                               .action = fnd::bindWeak(this, &JieShaoCell::buyBtnClick), .id = "goods.buy"});
}

void JieShaoCell::setJieShaoWithDict(const Goods& goods) {
    // Stored first because layoutTexts measures this record and a tap on the button reports it.
    zhuantiDict_ = goods;
    const double W = bounds().width(), cw = W - 40;

    setSpacedText(*titleLabel_, goods.title(), jieShaoCellTitleFont(), 7, 35, W);
    setSpacedText(*reasonsLabel_, goods.reasons(), smallFont(), 6, 28, W);

    const std::string price = goodsDisplayPrice(goods);
    priceLabel_->setAttributedText(VOZedor::priceGeneralStyleStr(fnd::Value(price)));
    priceLabel_->setTextColor(Palette::brand);

    const auto des = goods.des();
    setSpacedText(*storeLabel_, des, smallFont(), 6, 28, W);
    // layoutTexts reads this gap, so it must be set before that call. It matches the 14-point
    // difference between the two sums in setJieShaoCellHeight.
    jiageTop_ = des.isString() ? 18 : 4;

    const Store store = goods.store();
    const bool hasStore = !store.isNil();
    shangjiaView_->setHidden(!hasStore);
    if (hasStore) {
        if (jianbianView_) jianbianView_->setHidden(true);
        const bool verified = store.isVerified();
        isrzLabel_->setText(verified ? "认证商家" : "");
        // Empty text alone would leave the badge's border visible, so the label is hidden as well.
        isrzLabel_->setHidden(!verified);
        nameLabel_->setText(store.name());
        headIamge_->setImageWithURL(store.head().img(), ui::Image::named("默认图100.png"));
    } else {
        // The gradient is made only when goods without a store first come, then kept and shown or
        // hidden on later refills. It covers the picture's lowest 100 points.
        if (!jianbianView_)
            jianbianView_ = kitImageView(*pictureView_, {.frame = {0, cw * 0.75 - 100, cw, 100}, .image = ui::Image::named("渐变"),
                                                         .id = "goods.gradient"});
        jianbianView_->setHidden(false);
    }

    pictureImg_->setImageWithURL(goods.pic().img(), ui::Image::named("默认图500.png"));
    VOZedor::configLabel(yuanjiaLabel_, goods.value());
    layoutTexts();
}

void JieShaoCell::layoutTexts() {
    const double W = bounds().width(), P = (W - 40) * 0.75, w = jieShaoCellTextWidth(W);
    // sizeToFit finds the height for width w but may also narrow the label, so the full width is
    // put back afterwards.
    auto place = [&](ui::Label& label, double top) {
        label.setFrame({kInset, top, w, 0});
        label.sizeToFit();
        setWidth(label, w);
    };
    // Each top is taken from the bottom of the label before, so the order of these calls matters.
    // The gaps are added even when a text is absent.
    place(*titleLabel_, kInset + P + 5);
    place(*reasonsLabel_, bottom(*titleLabel_) + 10);
    place(*storeLabel_, bottom(*reasonsLabel_) + 6);
    const double priceTop = bottom(*storeLabel_) + jiageTop_;
    priceLabel_->setFrame({kInset, priceTop, w, 30});
    // The price shrinks to its text so that the list price can start 8 points after it; the height
    // then returns to the row's 30.
    priceLabel_->sizeToFit();
    setHeight(*priceLabel_, 30);
    yuanjiaLabel_->setFrame({right(*priceLabel_) + 8, priceTop, 0, 30});
    yuanjiaLabel_->sizeToFit();
    setHeight(*yuanjiaLabel_, 30);
    setTop(*buyBtn_, priceTop);

    const double rowHeight = setJieShaoCellHeight(zhuantiDict_, W);
    // The cell is resized before the content view copies its bounds.
    setHeight(*this, rowHeight);
    contentView()->setFrame(bounds());
    // The first value is the 30-point price row plus 15 below it; the second is the row less its
    // outer margins. The larger wins, so labels taller than measured still fit inside the frame: a
    // priceTop of 420 and a row of 500 give max(465, 470) = 470.
    setHeight(*beiJingView_, std::max(priceTop + 45, rowHeight - kFrameTop - 20));
}

int32_t JieShaoCell::setJieShaoCellHeight(const Goods& goods, double W) {
    double r = VOZedor::labSizeWithStr(goods.reasons(), smallFont(), jieShaoCellTextWidth(W), 6, 3).height;
    // A one-line text is measured with spacing but shown without it, so the spacing comes off
    // again: 23 becomes 17. The title is treated alike with 35 and 7.
    if (r < 28) r -= 6;
    double t = VOZedor::labSizeWithStr(goods.title(), jieShaoCellTitleFont(), jieShaoCellTextWidth(W), 7, 0).height;
    if (t < 35) t -= 7;
    const auto des = goods.des();
    if (des.isString()) {
        double d = VOZedor::labSizeWithStr(des, smallFont(), jieShaoCellTextWidth(W), 6, 3).height;
        if (d < 28) d -= 6;
        // The 94 is the fixed parts, 10 + 10 + 15 + 10 + 6 + 18 + 30 + 15 + 20 = 124, less the 30
        // by which W * 0.75 exceeds the picture's height. The cast drops any fraction.
        return static_cast<int32_t>(r + t + d + W * 0.75 + 94);
    }
    // Without a description the price gap is 4 instead of 18, hence 80. With W 400, reasons 17 and
    // title 22 the row is 419.
    return static_cast<int32_t>(r + t + W * 0.75 + 80);
}

void JieShaoCell::buyBtnClick() {
    if (auto d = delegate()) d->jieShaoCell(*this, zhuantiDict_);
}

}  // namespace zarv
