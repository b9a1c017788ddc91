/*
 * Builds the row once, a heading strip with the shared review part under it, and refills both for
 * each record. Rows must come from create, because the constructor alone makes no labels for a
 * fill to write into.
 */
#include "Mall/FirstEvaluationCell.h"

#include "Mall/ReviewsHeading.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

FirstEvaluationCell::FirstEvaluationCell() : GoodsReviewCell(kReuseIdentifier) {}

std::shared_ptr<FirstEvaluationCell> FirstEvaluationCell::create() {
    auto cell = makeScreenWideCell<FirstEvaluationCell>(150);
    const double W = cell->bounds().width();
    auto& content = *cell->contentView();
    cell->evaluationNum_ = addReviewsHeading(content, kHeaderHeight - 10);
    cell->evaluationNum_->setAccessibilityIdentifier("reviews.count");
    // The rule starts at 40.5 and is 0.5 high, so it ends exactly at 41, where the review part
    // begins.
    kitView(content, {.frame = {15, kHeaderHeight - 0.5, W - 15, 0.5}, .background = Palette::rule});
    cell->buildReview(kHeaderHeight);
    return cell;
}

void FirstEvaluationCell::setFirstEvaluationCellWithDict(const Review& review, int64_t evaluationNum) {
    evaluationNum_->setText(reviewsTitle(evaluationNum));
    fillReview(review);
}

double FirstEvaluationCell::setFirstEvaluationCellHeightWithDict(const Review& review, double W) {
    return reviewHeight(review, W) + 114;
}

}  // namespace zarv
