/*
 * Builds and fills a 36-point title row whose title slides left when there is no picture. create()
 * lays out both views once; each setup call places them again, so a reused row never keeps the
 * previous layout.
 */
#include "Widgets/TieZiSplitLineCell.h"

#include "Category/ViewFrame.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Screen.h"

namespace zarv {

TieZiSplitLineCell::TieZiSplitLineCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiSplitLineCell> TieZiSplitLineCell::create() {
    auto cell = makeScreenWideCell<TieZiSplitLineCell>(36);
    const double W = cell->bounds().width();
    auto content = cell->contentView();
    cell->titleImageView_ = kitImageView(*content, {.frame = {10, 10, 16, 16}, .id = "row.titleIcon"});
    cell->titleLab_ = kitLabel(*content, {.frame = {31, 8, W - 41, 20}, .size = 14, .color = Palette::ink, .id = "row.title"});
    return cell;
}

void TieZiSplitLineCell::setupTieZiSplitLineCell(const std::string& title, const ui::ImagePtr& image) {
    setSelectionStyle(SelectionStyle::None);
    titleImageView_->setImage(image);
    titleImageView_->setHidden(!image);
    // With a picture the title starts at 10 + 16 + 5 = 31, as in create(); without one the hidden
    // 16-point view sits at -8 and the title starts at 13.
    titleImageViewLeft_ = image ? 10 : -8;
    setLeft(*titleImageView_, titleImageViewLeft_);
    setLeft(*titleLab_, right(*titleImageView_) + 5);
    titleLab_->setText(title);
}

}  // namespace zarv
