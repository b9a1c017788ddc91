#include "Widgets/TieZiCommodityCell.h"

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorLabel.h"
#include "Core/Goods.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

namespace {

constexpr double kBoxHeight = 115;
constexpr double kPicture = 95;

}  // namespace

TieZiCommodityCell::TieZiCommodityCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiCommodityCell> TieZiCommodityCell::create() {
    auto cell = makeScreenWideCell<TieZiCommodityCell>(135);
    const double W = cell->bounds().width();

    auto& content = *cell->contentView();
    cell->borderView_ = kitView(content, {.frame = {10, 10, W - 20, kBoxHeight}, .background = ui::Color::white(1),
                                          .borderWidth = 0.5, .borderColor = rgb(155, 155, 155), .id = "goods.border"});
    cell->backView_ = kitView(content, {.frame = {10, 10, W - 20, kBoxHeight}, .background = ui::Color::clear()});
    cell->pictureView_ = kitImageView(*cell->backView_, {.frame = {10, 10, kPicture, kPicture},
                                                         .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true});

    const double textLeft = 10 + kPicture + 10;
    const double boxWidth = W - 20;
    cell->titleLabel_ = kitLabel(*cell->backView_, {.frame = {textLeft, 10, boxWidth - textLeft - 10, 42},
                                                    .size = 17,
                                                    .color = Palette::dark,
                                                    .lines = 2,
                                                    .id = "goods.name"});
    cell->priceLabel_ = kitLabel(*cell->backView_, {.frame = {textLeft, 10 + kPicture - 25, boxWidth - textLeft - 80, 25},
                                                    .id = "goods.price"});

    cell->buttonLabel_ = kitLabel(*cell->backView_, {.frame = {boxWidth - 10 - 60, 10 + kPicture - 24, 60, 24},
                                                     .size = 13,
                                                     .color = ui::Color::white(1),
                                                     .alignment = ui::TextAlignment::Center,
                                                     .background = Palette::brand,
                                                     .id = "goods.buyText"});
    cell->buttonLabel_->setCornerRadius(1);
    cell->buttonLabel_->setClipsToBounds(true);

    cell->buildMarker();
    return cell;
}

// The marker row: a hairline with an icon and a label centred on it, above the box.
void TieZiCommodityCell::buildMarker() {
    markerView_ = makeKitView({.frame = {20, 20, 85, 0.5}, .background = rgb(155, 155, 155), .id = "goods.marker"});
    kitImageView(*markerView_, {.frame = {0, -8, 16, 16},
                                .image = ui::Image::solid(Palette::brand, {16, 16})->withRoundedCorners(8)});
    kitLabel(*markerView_, {.frame = {22, -10, 60, 20},
                            .size = 15,
                            .color = Palette::brand,
                            .text = "可报名",
                            .background = ui::Color::white(1)});
    contentView()->addSubview(markerView_);
}

int32_t TieZiCommodityCell::tieZiCommodityCell(const PostBlock& block) {
    return Goods(block.product()).isAccepted() ? 155 : 135;
}

void TieZiCommodityCell::setupTieZiCommodityCell(const PostBlock& block) {
    setSelectionStyle(SelectionStyle::None);
    const Goods product(block.product());
    pictureView_->setImageWithURL(product.pic().img(),
                                  ui::Image::named("默认图100.png"));
    titleLabel_->setText(product.title());
    priceLabel_->setAttributedText(VOZedorLabel::priceGeneralStyleStr(product.sentPriceText(),
                                                                      ui::Font::systemFont(21), std::nullopt,
                                                                      ui::Font::systemFont(11), std::nullopt));
    const bool accept = product.isAccepted();
    const double W = bounds().width();
    // With the marker the box moves down 10 and grows by 10 under it.
    const double top = accept ? 20 : 10;
    borderView_->setFrame({10, top, W - 20, accept ? kBoxHeight + 10 : kBoxHeight});
    backView_->setFrame({10, top, W - 20, kBoxHeight});
    markerView_->setHidden(!accept);
    setFrame({0, 0, W, static_cast<double>(tieZiCommodityCell(block))});
    contentView()->setFrame(bounds());
    switch (product.type()) {
    case 2: buttonLabel_->setText("去报名"); break;
    case 3: buttonLabel_->setText("去选购"); break;
    default: buttonLabel_->setText("去购买"); break;
    }
}

void TieZiCommodityCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    borderView_->setBackgroundColor(highlighted ? rgb(240, 239, 239) : ui::Color::white(1));
}

}  // namespace zarv
