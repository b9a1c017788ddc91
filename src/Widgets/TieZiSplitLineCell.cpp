#include "Widgets/TieZiSplitLineCell.h"

#include "Category/ViewFrame.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

TieZiSplitLineCell::TieZiSplitLineCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiSplitLineCell> TieZiSplitLineCell::create() {
    auto cell = makeScreenWideCell<TieZiSplitLineCell>(36);
    const double W = cell->bounds().width();
    auto content = cell->contentView();
    cell->titleImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, 16, 16});
    cell->titleImageView_->setAccessibilityIdentifier("titleImageView");
    content->addSubview(cell->titleImageView_);
    cell->titleLab_ = std::make_shared<ui::Label>(ui::Rect{31, 8, W - 41, 20});
    cell->titleLab_->setAccessibilityIdentifier("titleLab");
    cell->titleLab_->setFont(ui::Font::systemFont(14));
    cell->titleLab_->setTextColor(ui::Color::rgba(23 / 255.0, 23 / 255.0, 23 / 255.0));
    content->addSubview(cell->titleLab_);
    return cell;
}

void TieZiSplitLineCell::setupTieZiSplitLineCell(const std::string& title, const ui::ImagePtr& image) {
    setSelectionStyle(SelectionStyle::None);
    titleImageView_->setImage(image);
    titleImageView_->setHidden(!image);
    titleImageViewLeft_ = image ? 10 : -8;
    setLeft(*titleImageView_, titleImageViewLeft_);
    setLeft(*titleLab_, right(*titleImageView_) + 5);
    titleLab_->setText(title);
}

}  // namespace zarv
