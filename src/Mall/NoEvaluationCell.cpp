/*
 * Builds the row shown for goods without reviews: the reviews heading with a count of zero and one
 * grey line of text, both set at creation, so there is nothing to fill later.
 */
#include "Mall/NoEvaluationCell.h"

#include "Mall/ReviewsHeading.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Label.h"

namespace zarv {

NoEvaluationCell::NoEvaluationCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<NoEvaluationCell> NoEvaluationCell::create() {
    // The height is fixed at 65; the text below ends at 57 and leaves 8 under it.
    auto cell = makeScreenWideCell<NoEvaluationCell>(setNoEvaluationCellHeight());
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    auto& content = *cell->contentView();
    content.setBackgroundColor(ui::Color::white());
    addReviewsHeading(content, 27)->setText(reviewsTitle(0));
    kitLabel(content, {.frame = {15, 37, W - 30, 20}, .size = 13, .color = Palette::secondary, .text = "暂无评价，买过的朋友快来说说吧"});
    return cell;
}

}  // namespace zarv
