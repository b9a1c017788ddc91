#include "Widgets/TieZiCommodityCell.h"

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorLabel.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

constexpr double kBoxHeight = 115;
constexpr double kPicture = 95;

}  // namespace

TieZiCommodityCell::TieZiCommodityCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiCommodityCell> TieZiCommodityCell::create() {
    auto cell = makeScreenWideCell<TieZiCommodityCell>(135);
    const double W = cell->bounds().width();

    cell->borderView_ = std::make_shared<ui::View>(ui::Rect{10, 10, W - 20, kBoxHeight});
    cell->borderView_->setAccessibilityIdentifier("borderView");
    cell->borderView_->setBorderWidth(0.5);
    cell->borderView_->setBorderColor(rgb(155, 155, 155));
    cell->borderView_->setBackgroundColor(ui::Color::white(1));
    cell->contentView()->addSubview(cell->borderView_);

    cell->backView_ = std::make_shared<ui::View>(ui::Rect{10, 10, W - 20, kBoxHeight});
    cell->backView_->setBackgroundColor(ui::Color::clear());
    cell->contentView()->addSubview(cell->backView_);

    cell->pictureView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, kPicture, kPicture});
    cell->pictureView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->pictureView_->setClipsToBounds(true);
    cell->backView_->addSubview(cell->pictureView_);

    const double textLeft = 10 + kPicture + 10;
    const double boxWidth = W - 20;
    cell->titleLabel_ = kitLabel(*cell->backView_, {.frame = {textLeft, 10, boxWidth - textLeft - 10, 42},
                                                    .size = 17,
                                                    .color = Palette::dark,
                                                    .lines = 2});
    cell->titleLabel_->setAccessibilityIdentifier("titleLabel");

    cell->priceLabel_ = std::make_shared<ui::Label>(ui::Rect{textLeft, 10 + kPicture - 25, boxWidth - textLeft - 80, 25});
    cell->priceLabel_->setAccessibilityIdentifier("priceLabel");
    cell->backView_->addSubview(cell->priceLabel_);

    cell->buttonLabel_ = kitLabel(*cell->backView_, {.frame = {boxWidth - 10 - 60, 10 + kPicture - 24, 60, 24},
                                                     .size = 13,
                                                     .color = ui::Color::white(1),
                                                     .alignment = ui::TextAlignment::Center,
                                                     .background = Palette::brand});
    cell->buttonLabel_->setAccessibilityIdentifier("buttonLabel");
    cell->buttonLabel_->setCornerRadius(1);
    cell->buttonLabel_->setClipsToBounds(true);

    cell->buildMarker();
    return cell;
}

// The marker row: a hairline with an icon and a label centred on it, above the box.
void TieZiCommodityCell::buildMarker() {
    markerView_ = std::make_shared<ui::View>(ui::Rect{20, 20, 85, 0.5});
    markerView_->setAccessibilityIdentifier("markerView");
    markerView_->setBackgroundColor(rgb(155, 155, 155));
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{0, -8, 16, 16});
    icon->setImage(ui::Image::solid(rgb(237, 78, 23), {16, 16})->withRoundedCorners(8));
    markerView_->addSubview(icon);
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
    priceLabel_->setAttributedText(VOZedorLabel::priceGeneralStyleStr(product.priceValue(),
                                                                      ui::Font::systemFont(21), std::nullopt,
                                                                      ui::Font::systemFont(11), std::nullopt));
    const bool accept = product.isAccepted();
    const double W = ui::Screen::main().bounds().width();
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
