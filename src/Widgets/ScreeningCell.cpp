/*
 * Builds a screen-wide row 42 points high with one label and refits that label to the content view
 * at each layout pass.
 */
#include "Widgets/ScreeningCell.h"

#include "Widgets/LabelOptions.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

namespace {
constexpr double kSideInset = 15;
}

ScreeningCell::ScreeningCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ScreeningCell> ScreeningCell::create() {
    auto cell = makeScreenWideCell<ScreeningCell>(42);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->contentLab_ = kitLabel(*cell->contentView(), {.frame = {kSideInset, 0, W - 2 * kSideInset, 42}, .size = 15});
    return cell;
}

void ScreeningCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView()->bounds();
    // The label is made in create(), so a cell built by the constructor alone has none here. A
    // content view 375 wide gives a label 345 wide.
    if (contentLab_) contentLab_->setFrame({kSideInset, 0, b.width() - 2 * kSideInset, b.height()});
}

}  // namespace zarv
