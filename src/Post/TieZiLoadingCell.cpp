#include "Post/TieZiLoadingCell.h"

#include "ui/Screen.h"

namespace zarv {

TieZiLoadingCell::TieZiLoadingCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiLoadingCell> TieZiLoadingCell::create() {
    auto cell = std::make_shared<TieZiLoadingCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, 22});
    cell->setClipsToBounds(true);
    cell->contentView()->setFrame(cell->bounds());
    cell->contentV_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, 22});
    cell->contentView()->addSubview(cell->contentV_);
    cell->loadingImageView_ = std::make_shared<ui::ImageView>(ui::Rect{W / 2 - 11, 0, 22, 22});
    cell->loadingImageView_->setAccessibilityIdentifier("loadingImageView");
    std::vector<ui::ImagePtr> frames;
    for (const char* name : {"缓冲1", "缓冲1", "缓冲2", "缓冲3", "缓冲4", "缓冲5", "缓冲6", "缓冲6"})
        frames.push_back(ui::Image::named(name));
    cell->loadingImageView_->setAnimationImages(std::move(frames));
    cell->loadingImageView_->setAnimationDuration(0.25);
    cell->contentV_->addSubview(cell->loadingImageView_);
    return cell;
}

void TieZiLoadingCell::setupTieZiLoadingCell(bool loading) {
    setSelectionStyle(SelectionStyle::None);
    if (loading) loadingImageView_->startAnimating();
    else loadingImageView_->stopAnimating();
    contentV_->setHidden(!loading);
}

}  // namespace zarv
