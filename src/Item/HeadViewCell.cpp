/*
 * Builds and fills the head row: a picture with a strip or gradient over its lower edge, then a
 * title of variable height and one line of price texts. create makes the views once;
 * setupHeadViewCell puts a goods record into them and ends in layoutTexts, which measures the
 * filled labels, places them from left to right and sets the cell's own height. headViewHeight
 * works out a row height from the record alone, without a cell. It shares the title measurement
 * and picture ratio with the layout, so a change to the margins has to be made in both places.
 */
#include "Item/HeadViewCell.h"

#include <cmath>

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedorLabel.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

namespace {

// The 15 pt margins on both sides come off, and the fraction is dropped: 320 gives 290, 375 gives
// 345.
int32_t headViewCellTextWidth(double W) { return static_cast<int32_t>(W - 30); }
// At W 320 the picture is 273 high.
double headViewCellPictureHeight(double W) { return W * HeadViewCell::kPictureRatio; }

ui::Font headViewCellTitleFont() { return ui::Font::boldSystemFont(20); }
ui::Font priceFont() { return ui::Font::systemFont(21); }

// The title's height with line spacing 6 and no line limit, 6 less when under 40 pt (one line:
// the spacing below the last line is not drawn).
double headViewCellTitleHeight(const fnd::Value& title, double W) {
    const double h = VOZedorLabel::labSizeWithStr(title, headViewCellTitleFont(), headViewCellTextWidth(W), 6).height;
    // The same 40 pt limit decides in setupHeadViewCell whether line spacing is drawn, so the two
    // have to change together.
    return h < 40 ? h - 6 : h;
}

}  // namespace

HeadViewCell::HeadViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<HeadViewCell> HeadViewCell::create() {
    auto cell = makeWhiteScreenWideCell<HeadViewCell>(headViewCellPictureHeight(screenWidth()) + 100);
    const double W = cell->bounds().width();

    auto& content = *cell->contentView();
    cell->headImage_ = kitImageView(content, {.frame = {0, 0, W, headViewCellPictureHeight(W)},
                                              .contentMode = ui::ContentMode::ScaleAspectFill,
                                              .background = ui::Color::black(),
                                              .clips = true});

    // Comes after the picture, so that the strip lies on top of it.
    cell->buildStoreStrip(W);

    cell->nameLabel_ = kitLabel(content, {.frame = {15, headViewCellPictureHeight(W) + 20, W - 30, 24},
                                          .color = Palette::dark,
                                          .lines = 0,
                                          .id = "goods.name"});
    cell->nameLabel_->setFont(headViewCellTitleFont());
    cell->priceLabel_ = kitLabel(content, {.id = "goods.price"});
    cell->priceLabel_->setFont(priceFont());
    cell->yuanjiaLabel_ = kitLabel(content, {.size = 13, .id = "goods.listPrice"});
    cell->baoyouLabel_ = kitLabel(content, {.size = 13, .color = Palette::secondary, .id = "goods.freeShipping"});
    // Needs the four text labels above to exist. There is no title yet, so the height of an empty
    // one is used until the first fill.
    cell->layoutTexts(headViewCellTitleHeight(fnd::Value(), W));
    return cell;
}

// The store strip over the picture's bottom: logo, name and the certified mark. The logo is the
// store's own picture, as every other page shows it; the strip's store mark stands in until it
// has come (and for a store without one).
void HeadViewCell::buildStoreStrip(double W) {
    // Covers the picture's last 50 points, 223 to 273 at W 320. Inside it the name ends 10 before
    // the badge: 55 to 225, then 235 to 305.
    shangjiaView_ = kitView(*contentView(), {.frame = {0, headViewCellPictureHeight(W) - 50, W, 50},
                                             .background = rgb(0, 0, 0, 0.35),
                                             .id = "goods.storeBox"});
    shangjiaImage_ = kitImageView(*shangjiaView_, {.frame = {15, 10, 30, 30},
                                                   .image = ui::Image::named("商家默认标志"),
                                                   .cornerRadius = 15,
                                                   .clips = true, .borderWidth = 1, .borderColor = rgb(200, 200, 200),
                                                   .id = "goods.storeLogo"});
    shangjiaName_ = kitLabel(*shangjiaView_, {.frame = {55, 15, W - 150, 20},
                                              .size = 15,
                                              .color = ui::Color::white(),
                                              .id = "goods.storeName"});
    isrzLabel_ = kitLabel(*shangjiaView_, {.frame = {W - 85, 14, 70, 22},
                                           .size = 12,
                                           .color = ui::Color::white(),
                                           .alignment = ui::TextAlignment::Center,
                                           .id = "store.verifiedText"});
    isrzLabel_->setBorderWidth(1);
    isrzLabel_->setBorderColor(rgb(200, 200, 200));
}

std::string HeadViewCell::priceText(const Goods& goods) {
    if (goods.type() == 1) return VOZedorLabel::yuanTextWithFen(goods.priceFen());
    return goods.sentPriceText();
}

int32_t HeadViewCell::headViewHeight(const Goods& goods, double W) {
    const double T = headViewCellTitleHeight(goods.title(), W);
    // The price is measured from the sent text for type 1 goods too, although priceText shows
    // those from fen.
    const double P = VOZedorLabel::labSizeWithStr(goods.sentPriceText(), priceFont(), headViewCellTextWidth(W), 0).height;
    // With W 320, a title of 24 and a price of 25 this is 24 + 303 + 10 + 25 + 25 = 387; a
    // fraction is cut off.
    return static_cast<int32_t>(T + (headViewCellPictureHeight(W) + 30) + 10 + P + 25);
}

// Call it after the labels have their texts and hidden states, since it reads both to find the
// widths and the places.
void HeadViewCell::layoutTexts(double T) {
    const double W = bounds().width();
    const double titleTop = headViewCellPictureHeight(W) + 20;
    // T can be negative: a measured height of 0 comes out of headViewCellTitleHeight as -6. It is
    // taken as 0 here and in the sums below.
    nameLabel_->setFrame({15, titleTop, W - 30, std::max(0.0, T)});
    const double priceTop = titleTop + std::max(0.0, T) + 10;
    const ui::Size price = priceLabel_->sizeThatFits({W - 30, 40});
    priceLabel_->setFrame({15, priceTop, std::ceil(price.width), 30});
    double x = priceLabel_->frame().maxX() + 8;
    const ui::Size list = yuanjiaLabel_->sizeThatFits({W - 30, 20});
    yuanjiaLabel_->setFrame({x, priceTop + 8, std::ceil(list.width), 18});
    // A hidden yuanjiaLabel_ gives up its place, and the note then starts 8 after the price.
    if (!yuanjiaLabel_->isHidden()) x = yuanjiaLabel_->frame().maxX() + 8;
    const ui::Size note = baoyouLabel_->sizeThatFits({W - 30, 20});
    // The note is cut to what is left before the right margin of 15: with W 320 and x 200 it gets
    // at most 105.
    baoyouLabel_->setFrame({x, priceTop + 8, std::min(std::ceil(note.width), W - 15 - x), 18});
    // The cell keeps its y and takes its height from the same steps: at W 320 with T 24 that is
    // 273 + 30 + 24 + 10 + 30 + 25 = 392.
    setFrame({0, frame().y(), W, headViewCellPictureHeight(W) + 30 + std::max(0.0, T) + 10 + 30 + 25});
    contentView()->setFrame(bounds());
}

void HeadViewCell::setupHeadViewCell(const Goods& goods) {
    // The store strip, or without a store the gradient in its place; a refill with a store (the
    // goods' answer after the empty head) hides the gradient again.
    const double W = bounds().width();
    const Store store = goods.store();
    const bool hasStore = !store.isNil();
    shangjiaView_->setHidden(!hasStore);
    if (hasStore) {
        shangjiaName_->setText(store.name());
        // An unverified store shows no badge: its outline would stand there empty.
        isrzLabel_->setText(store.isVerified() ? "认证商家" : "");
        isrzLabel_->setHidden(!store.isVerified());
        shangjiaImage_->setImageWithURL(store.head().img(), ui::Image::named("商家默认标志"));
    } else if (!jianbianView_) {
        // Made the first time a goods without a store arrives and kept from then on; it covers the
        // picture's last 100 points.
        jianbianView_ = kitImageView(*contentView(), {.frame = {0, headViewCellPictureHeight(W) - 100, contentView()->bounds().width(), 100},
                                                      .image = ui::Image::named("渐变"),
                                                      .id = "goods.gradient"});
    }
    // Still null while no goods without a store has been shown.
    if (jianbianView_) jianbianView_->setHidden(hasStore);

    headImage_->setImageWithURL(goods.pic().img(), ui::Image::named("默认图500.png"));

    const std::string title = goods.title();
    const std::string& text = title;
    // Two lines and more keep the spacing; a single line is set without it.
    const double twoLines = VOZedorLabel::labSizeWithStr(title, headViewCellTitleFont(), headViewCellTextWidth(W), 6, 2).height;
    ui::AttributedText attributed(text, ui::TextAttributes::withFont(headViewCellTitleFont()));
    if (twoLines >= 40) attributed.addLineSpacing(attributed.wholeRange(), 6);
    nameLabel_->setAttributedText(attributed);

    priceLabel_->setAttributedText(VOZedorLabel::priceGeneralStyleStr(fnd::Value(priceText(goods)), priceFont(),
                                                                      std::nullopt, ui::Font::systemFont(11), std::nullopt));
    // Has to come before layoutTexts, which reads this label's size and hidden state.
    VOZedorLabel::configLabel(yuanjiaLabel_, goods.value());

    const std::string note = goods.note();
    // Without this test an empty note would show as a bare pair of brackets.
    if (!note.empty()) {
        baoyouLabel_->setText("(" + note + ")");
        baoyouLabel_->setHidden(false);
    } else {
        baoyouLabel_->setHidden(true);
    }
    // Comes last, because the widths depend on the texts set above.
    layoutTexts(headViewCellTitleHeight(title, W));
}

}  // namespace zarv
