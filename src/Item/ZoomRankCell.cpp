#include "Item/ZoomRankCell.h"

#include "Category/SafeAccess.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

ZoomRankCell::ZoomRankCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZoomRankCell> ZoomRankCell::create() {
    auto cell = makeScreenWideCell<ZoomRankCell>(76);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());

    cell->numberLab_ = std::make_shared<ui::Label>(ui::Rect{8, 26, 36, 24});
    cell->numberLab_->setAccessibilityIdentifier("numberLab");
    cell->numberLab_->setFont(ui::Font::boldSystemFont(16));
    cell->numberLab_->setTextAlignment(ui::TextAlignment::Center);
    cell->contentView()->addSubview(cell->numberLab_);

    cell->headView_ = std::make_shared<ui::ImageView>(ui::Rect{50, 10, 56, 56});
    cell->headView_->setAccessibilityIdentifier("headView");
    cell->headView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->headView_->setClipsToBounds(true);
    cell->headView_->setBorderWidth(0.5);
    cell->headView_->setBorderColor(ui::Color::white(226 / 255.0));
    cell->contentView()->addSubview(cell->headView_);

    // The top-three mark: a trophy on the picture's corner.
    cell->topImageView_ = std::make_shared<ui::ImageView>(ui::Rect{42, 4, 16, 16});
    cell->topImageView_->setAccessibilityIdentifier("topImageView");
    cell->topImageView_->setImage(ui::Image::named("排行榜前三"));
    cell->contentView()->addSubview(cell->topImageView_);

    cell->contentLab_ = std::make_shared<ui::Label>(ui::Rect{118, 16, W - 118 - 50, 22});
    cell->contentLab_->setAccessibilityIdentifier("contentLab");
    cell->contentLab_->setFont(ui::Font::systemFont(16));
    cell->contentLab_->setTextColor(ui::Color::rgba(54 / 255.0, 54 / 255.0, 54 / 255.0));
    cell->contentView()->addSubview(cell->contentLab_);

    cell->attentionLab_ = std::make_shared<ui::Label>(ui::Rect{118, 42, W - 118 - 50, 18});
    cell->attentionLab_->setAccessibilityIdentifier("attentionLab");
    cell->attentionLab_->setFont(ui::Font::systemFont(13));
    cell->attentionLab_->setTextColor(ui::Color::rgba(0.6, 0.6, 0.6));
    cell->contentView()->addSubview(cell->attentionLab_);

    cell->upDownImageView_ = std::make_shared<ui::ImageView>(ui::Rect{W - 35, 30, 15, 16});
    cell->upDownImageView_->setAccessibilityIdentifier("upDownImageView");
    cell->contentView()->addSubview(cell->upDownImageView_);
    return cell;
}

void ZoomRankCell::setupZoomRankCell(const Item& item, int64_t rank) {
    setSelectionStyle(SelectionStyle::None);
    const bool top = rank >= 1 && rank <= 3;
    numberLab_->setText(std::to_string(rank) + ".");
    numberLab_->setTextColor(top ? ui::Color::black() : ui::Color::rgba(0.6, 0.6, 0.6));
    headView_->setImageWithURL(item.head(), ui::Image::named("默认图100.png"));
    contentLab_->setText(item.name());
    attentionLab_->setText(std::to_string(item.rankScore()));
    switch (item.rankMove()) {
    case 1:
        upDownImageView_->setImage(ui::Image::named("Zarv排行榜上升箭头"));
        upDownImageView_->setHidden(false);
        break;
    case 2:
        upDownImageView_->setImage(ui::Image::named("Zarv排行榜下降箭头"));
        upDownImageView_->setHidden(false);
        break;
    default: upDownImageView_->setHidden(true); break;
    }
    topImageView_->setHidden(!top);
}

}  // namespace zarv
