/*
 * Shows a buffering animation in a 22-point row and hides it once loading ends. create() builds
 * the views that setupTieZiLoadingCell() dereferences, so a cell made by the constructor alone
 * can't be set up.
 */
#include "Post/TieZiLoadingCell.h"

#include "Widgets/ImageViewOptions.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/ScreenWideCell.h"

namespace zarv {

TieZiLoadingCell::TieZiLoadingCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiLoadingCell> TieZiLoadingCell::create() {
    auto cell = makeScreenWideCell<TieZiLoadingCell>(22);
    const double W = cell->bounds().width();
    cell->setClipsToBounds(true);
    cell->contentV_ = kitView(*cell->contentView(), {.frame = {0, 0, W, 22}});
    cell->loadingImageView_ = kitImageView(*cell->contentV_, {.frame = {W / 2 - 11, 0, 22, 22}, .id = "page.loading"});
    std::vector<ui::ImagePtr> frames;
    // The first and last pictures are listed twice, so each holds for two of the eight steps; 0.25
    // s over eight steps is about 31 ms a step.
    for (const char* name : {"缓冲1", "缓冲1", "缓冲2", "缓冲3", "缓冲4", "缓冲5", "缓冲6", "缓冲6"})
        frames.push_back(ui::Image::named(name));
    cell->loadingImageView_->setAnimationImages(std::move(frames));
    cell->loadingImageView_->setAnimationDuration(0.25);
    return cell;
}

void TieZiLoadingCell::setupTieZiLoadingCell(bool loading) {
    setSelectionStyle(SelectionStyle::None);
    if (loading) loadingImageView_->startAnimating();
    else loadingImageView_->stopAnimating();
    contentV_->setHidden(!loading);
}

}  // namespace zarv
