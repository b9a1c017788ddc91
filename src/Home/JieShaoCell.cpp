#include "Home/JieShaoCell.h"

#include <algorithm>
#include <cmath>

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "foundation/BindWeak.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

// Every text of the row is measured at the frame's width.
int32_t jieShaoCellTextWidth() { return static_cast<int32_t>(screenWidth() - 40); }
ui::Font jieShaoCellTitleFont() { return ui::Font::systemFont(18); }
ui::Font smallFont() { return ui::Font::systemFont(14); }

// The frame is W - 20 wide; the picture and the texts inside it are W - 40 wide from x 10. The gaps of the layout (the row's height rule
// adds up the same parts: 10 above the frame, 15 above the title, 10 above the reasons, 6 above
// the description, the price's 18 or 4, its 30-point row, 15 below it, 20 below the frame).
constexpr double kInset = 10;
constexpr double kFrameTop = 10;

// The text as attributed text, spaced only when it takes more than one line.
void setSpacedText(ui::Label& label, const fnd::Value& text, const ui::Font& font, int32_t spacing, double oneLineLimit) {
    if (!text.isString()) {
        label.setAttributedText(ui::AttributedText());
        return;
    }
    const double h = VOZedor::labSizeWithStr(text, font, jieShaoCellTextWidth(), spacing, 2).height;
    ui::AttributedText attributed(text.stringValue());
    attributed.addLineSpacing(attributed.wholeRange(), h < oneLineLimit ? 0 : spacing);
    label.setFont(font);
    label.setAttributedText(attributed);
}

std::shared_ptr<ui::Label> makeLabel(const ui::Font& font, int lines, ui::Color color) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(font);
    label->setNumberOfLines(lines);
    label->setTextColor(color);
    return label;
}

}  // namespace

JieShaoCell::JieShaoCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<JieShaoCell> JieShaoCell::create() {
    auto cell = std::make_shared<JieShaoCell>();
    const double W = screenWidth(), cw = W - 40, P = cw * 0.75;
    cell->setFrame({0, 0, W, W * 0.75 + 94});
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(ui::Color::clear());
    cell->contentView()->setBackgroundColor(ui::Color::clear());
    cell->setSelectionStyle(SelectionStyle::None);

    auto& c = *cell;
    c.beiJingView_ = std::make_shared<ui::View>(ui::Rect{10, kFrameTop, W - 20, 0});
    c.beiJingView_->setBackgroundColor(ui::Color::white());
    c.beiJingView_->setBorderWidth(1.0 / ui::Screen::main().scale());
    c.beiJingView_->setBorderColor(rgb(94, 94, 94));
    c.contentView()->addSubview(c.beiJingView_);

    c.pictureView_ = std::make_shared<ui::View>(ui::Rect{kInset, kInset, cw, P});
    c.pictureView_->setClipsToBounds(true);
    c.beiJingView_->addSubview(c.pictureView_);
    c.pictureImg_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, cw, P});
    c.pictureImg_->setContentMode(ui::ContentMode::ScaleAspectFill);
    c.pictureImg_->setClipsToBounds(true);
    c.pictureView_->addSubview(c.pictureImg_);

    // The store strip over the picture's bottom.
    c.shangjiaView_ = std::make_shared<ui::View>(ui::Rect{kInset, kInset + P - 44, cw, 44});
    c.shangjiaView_->setBackgroundColor(rgb(255, 255, 255, 0.92));
    c.beiJingView_->addSubview(c.shangjiaView_);
    c.headIamge_ = std::make_shared<ui::ImageView>(ui::Rect{10, 7, 30, 30});
    c.headIamge_->setContentMode(ui::ContentMode::ScaleAspectFill);
    c.shangjiaView_->addSubview(c.headIamge_);
    c.nameLabel_ = makeLabel(ui::Font::systemFont(13), 1, rgb(23, 23, 23));
    c.nameLabel_->setFrame({48, 0, cw - 48 - 84, 44});
    c.shangjiaView_->addSubview(c.nameLabel_);
    c.isrzLabel_ = makeLabel(ui::Font::systemFont(11), 1, rgb(94, 94, 94));
    c.isrzLabel_->setFrame({cw - 74, 12, 62, 20});
    c.isrzLabel_->setTextAlignment(ui::TextAlignment::Center);
    c.shangjiaView_->addSubview(c.isrzLabel_);

    c.titleLabel_ = makeLabel(jieShaoCellTitleFont(), 0, rgb(23, 23, 23));
    c.reasonsLabel_ = makeLabel(smallFont(), 3, rgb(94, 94, 94));
    c.storeLabel_ = makeLabel(smallFont(), 3, rgb(153, 153, 153));
    for (const auto& l : {c.titleLabel_, c.reasonsLabel_, c.storeLabel_}) c.beiJingView_->addSubview(l);
    c.priceLabel_ = makeLabel(ui::Font::systemFont(20), 1, rgb(237, 78, 23));
    c.beiJingView_->addSubview(c.priceLabel_);
    c.yuanjiaLabel_ = makeLabel(ui::Font::systemFont(12), 1, rgb(153, 153, 153));
    c.beiJingView_->addSubview(c.yuanjiaLabel_);
    c.buyBtn_ = std::make_shared<ui::Button>(ui::Rect{kInset + cw - 75, 0, 75, 30});
    c.buyBtn_->setBackgroundColor(rgb(237, 78, 23));
    c.buyBtn_->setTitle("购买");
    c.buyBtn_->setTitleColor(ui::Color::white());
    c.buyBtn_->titleLabel()->setFont(ui::Font::systemFont(14));
    c.buyBtn_->setCornerRadius(3);
    c.buyBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](JieShaoCell& self, ui::Control&) { self.buyBtnClick(); }));
    c.beiJingView_->addSubview(c.buyBtn_);

    // The look set once: a round logo and a framed badge.
    c.headIamge_->setCornerRadius(height(*c.headIamge_) / 2);
    c.headIamge_->setClipsToBounds(true);
    c.headIamge_->setBorderWidth(1);
    c.headIamge_->setBorderColor(rgb(94, 94, 94));
    c.isrzLabel_->setBorderWidth(1);
    c.isrzLabel_->setBorderColor(rgb(94, 94, 94));
    return cell;
}

void JieShaoCell::setJieShaoWithDict(const fnd::Value& goods) {
    zhuantiDict_ = goods;
    const double W = screenWidth(), cw = W - 40;

    setSpacedText(*titleLabel_, safeObjectForKey(goods, "title"), jieShaoCellTitleFont(), 7, 35);
    setSpacedText(*reasonsLabel_, safeObjectForKey(goods, "reasons"), smallFont(), 6, 28);

    // Prices of goods sold here are fen; outside goods send their own text.
    const auto price = longlongForKey(goods, "type") == 1 ? VOZedorLabel::yuanTextWithFen(longlongForKey(goods, "price"))
                                                          : stringValueForKey(goods, "price");
    priceLabel_->setAttributedText(VOZedor::priceGeneralStyleStr(fnd::Value(price)));
    priceLabel_->setTextColor(rgb(237, 78, 23));

    const auto des = safeObjectForKey(goods, "des");
    setSpacedText(*storeLabel_, des, smallFont(), 6, 28);
    jiageTop_ = des.isString() ? 18 : 4;

    const auto store = safeObjectForKey(goods, "store");
    const bool hasStore = !store.isNilOrNull();
    shangjiaView_->setHidden(!hasStore);
    if (hasStore) {
        if (jianbianView_) jianbianView_->setHidden(true);
        const bool verified = std::to_string(intValueForKey(store, "isrz")) == "1";
        isrzLabel_->setText(verified ? "认证商家" : "");
        isrzLabel_->setHidden(!verified);
        nameLabel_->setText(stringValueForKey(store, "name"));
        headIamge_->setImageWithURL(stringValueForKey(safeObjectForKey(store, "head"), "img"), ui::Image::named("默认图100.png"));
    } else {
        if (!jianbianView_) {
            jianbianView_ = std::make_shared<ui::ImageView>(ui::Rect{0, cw * 0.75 - 100, cw, 100});
            jianbianView_->setImage(ui::Image::named("渐变"));
            pictureView_->addSubview(jianbianView_);
        }
        jianbianView_->setHidden(false);
    }

    pictureImg_->setImageWithURL(stringValueForKey(safeObjectForKey(goods, "pic"), "img"), ui::Image::named("默认图500.png"));
    VOZedor::configLabel(yuanjiaLabel_, goods);
    layoutTexts();
}

void JieShaoCell::layoutTexts() {
    const double P = (screenWidth() - 40) * 0.75, w = jieShaoCellTextWidth();
    auto place = [&](ui::Label& label, double top) {
        label.setFrame({kInset, top, w, 0});
        label.sizeToFit();
        setWidth(label, w);
    };
    place(*titleLabel_, kInset + P + 5);
    place(*reasonsLabel_, bottom(*titleLabel_) + 10);
    place(*storeLabel_, bottom(*reasonsLabel_) + 6);
    const double priceTop = bottom(*storeLabel_) + jiageTop_;
    priceLabel_->setFrame({kInset, priceTop, w, 30});
    priceLabel_->sizeToFit();
    setHeight(*priceLabel_, 30);
    yuanjiaLabel_->setFrame({right(*priceLabel_) + 8, priceTop, 0, 30});
    yuanjiaLabel_->sizeToFit();
    setHeight(*yuanjiaLabel_, 30);
    setTop(*buyBtn_, priceTop);

    const double rowHeight = setJieShaoCellHeight(zhuantiDict_);
    setHeight(*this, rowHeight);
    contentView()->setFrame(bounds());
    setHeight(*beiJingView_, std::max(priceTop + 45, rowHeight - kFrameTop - 20));
}

int32_t JieShaoCell::setJieShaoCellHeight(const fnd::Value& goods) {
    const double W = screenWidth();
    double r = VOZedor::labSizeWithStr(safeObjectForKey(goods, "reasons"), smallFont(), jieShaoCellTextWidth(), 6, 3).height;
    if (r < 28) r -= 6;
    double t = VOZedor::labSizeWithStr(safeObjectForKey(goods, "title"), jieShaoCellTitleFont(), jieShaoCellTextWidth(), 7, 0).height;
    if (t < 35) t -= 7;
    const auto des = safeObjectForKey(goods, "des");
    if (des.isString()) {
        double d = VOZedor::labSizeWithStr(des, smallFont(), jieShaoCellTextWidth(), 6, 3).height;
        if (d < 28) d -= 6;
        return static_cast<int32_t>(r + t + d + W * 0.75 + 94);
    }
    return static_cast<int32_t>(r + t + W * 0.75 + 80);
}

void JieShaoCell::buyBtnClick() {
    if (auto d = delegate()) d->jieShaoCell(*this, zhuantiDict_);
}

}  // namespace zarv
