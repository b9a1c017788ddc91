/*
 * Shows one ranking place in a fixed 76-high row. create() builds the labels and image views once,
 * with frames worked out from the cell's width, and setupZoomRankCell fills them for a given item
 * and rank. The row may be filled again for another item, so filling sets the colours and the
 * hidden flags in both directions instead of relying on what create() left.
 */
#include "Item/ZoomRankCell.h"

#include "Category/SafeAccess.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Image.h"

namespace zarv {

ZoomRankCell::ZoomRankCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZoomRankCell> ZoomRankCell::create() {
    auto cell = makeScreenWideCell<ZoomRankCell>(76);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());

    auto& content = *cell->contentView();
    cell->numberLab_ = kitLabel(content, {.frame = {8, 26, 36, 24},
                                          .size = 16,
                                          .weight = FontWeight::Bold,
                                          .alignment = ui::TextAlignment::Center,
                                          .id = "rank.number"});
    // Starts at (50, 10) and is added before the trophy, whose frame runs from (42, 4) to (58,
    // 20), so the trophy is drawn over the picture's top left corner.
    cell->headView_ = kitImageView(content, {.frame = {50, 10, 56, 56},
                                             .contentMode = ui::ContentMode::ScaleAspectFill,
                                             .clips = true,
                                             .borderWidth = 0.5, .borderColor = Palette::hairline, .id = "rank.picture"});
    // The top-three mark: a trophy on the picture's corner.
    cell->topImageView_ = kitImageView(content, {.frame = {42, 4, 16, 16},
                                                 .image = ui::Image::named("排行榜前三"),
                                                 .id = "rank.topMark"});
    // The name and the score give up 50 at the right for the trend arrow: at a width of 375 they
    // end at 325 and the arrow starts at 340.
    cell->contentLab_ = kitLabel(content, {.frame = {118, 16, W - 118 - 50, 22},
                                           .size = 16,
                                           .color = Palette::dark,
                                           .id = "rank.name"});
    cell->attentionLab_ =
        kitLabel(content, {.frame = {118, 42, W - 118 - 50, 18},
                           .size = 13,
                           .color = Palette::secondary,
                           .id = "rank.score"});
    cell->upDownImageView_ = kitImageView(content, {.frame = {W - 35, 30, 15, 16}, .id = "rank.trend"});
    return cell;
}

void ZoomRankCell::setupZoomRankCell(const Item& item, int64_t rank) {
    setSelectionStyle(SelectionStyle::None);
    // Both bounds count: ranks 1, 2 and 3 get black digits and the trophy, while 0 or 4 gets the
    // secondary colour and no trophy.
    const bool top = rank >= 1 && rank <= 3;
    numberLab_->setText(std::to_string(rank) + ".");
    numberLab_->setTextColor(top ? ui::Color::black() : Palette::secondary);
    headView_->setImageWithURL(item.head(), ui::Image::named("默认图100.png"));
    contentLab_->setText(item.name());
    attentionLab_->setText(std::to_string(item.rankScore()));
    // 1 shows the up arrow and 2 the down arrow. A reused row may have been hidden by the default
    // case, so both cases must also unhide the view; any other value hides it and leaves the old
    // image in place.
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
