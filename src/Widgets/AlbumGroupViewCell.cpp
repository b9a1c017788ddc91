/*
 * Lays out an album row once from its own width and then fills it from an AlbumGroup, so showing
 * another album in the same cell replaces just the title and the cover.
 */
#include "Widgets/AlbumGroupViewCell.h"

#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"

namespace zarv {

std::shared_ptr<AlbumGroupViewCell> AlbumGroupViewCell::create() {
    return makeLaidOutCell(kHeight, &AlbumGroupViewCell::awakeFromNib);
}

AlbumGroupViewCell::AlbumGroupViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

void AlbumGroupViewCell::awakeFromNib() {
    // Frames are worked out here and not again: at a width of 375 the title runs from 70 to 295
    // and the count from 295 to 355.
    const double width = bounds().width();
    setBackgroundColor(ui::Color::white());
    auto& content = *contentView();
    showImageView_ = kitImageView(content, {.frame = {10, 5, kCoverSide, kCoverSide},
                                            .contentMode = ui::ContentMode::ScaleAspectFill,
                                            .clips = true, .id = "row.image"});
    nameLab_ = kitLabel(content, {.frame = {70, 10, width - 150, 40}, .size = 15, .color = Palette::body, .id = "row.name"});
    numberLab_ = kitLabel(content, {.frame = {width - 80, 10, 60, 40}, .size = 13, .color = Palette::secondary,
                                    .alignment = ui::TextAlignment::Right, .id = "row.number"});
}

void AlbumGroupViewCell::setAlbumGroupViewCellMessage(const AlbumGroup& group) {
    setSelectionStyle(SelectionStyle::None);
    // A group without a collection gets an empty title, which also clears the previous album's
    // text.
    nameLab_->setText(group.collection ? group.collection->localizedTitle : std::string());
    PhotokitController::imageView(showImageView_, {kCoverSide, kCoverSide}, group.asset, false);
}

}  // namespace zarv
