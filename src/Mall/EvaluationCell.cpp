/*
 * Adds a thin rule and an optional button for all reviews to the review layout of GoodsReviewCell.
 * create() builds the parts, setEvaluationCellWithDict fills them, and a tap on the button passes
 * the stored product id to the callback.
 */
#include "Mall/EvaluationCell.h"

#include "Category/ViewFrame.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"

namespace zarv {

EvaluationCell::EvaluationCell() : GoodsReviewCell(kReuseIdentifier) {}

std::shared_ptr<EvaluationCell> EvaluationCell::create() {
    auto cell = makeScreenWideCell<EvaluationCell>(120);
    const double W = cell->bounds().width();
    auto& content = *cell->contentView();
    kitView(content, {.frame = {15, 0, W - 15, 0.5}, .background = Palette::rule});
    cell->buildReview(0);
    cell->allEvalutionBtn_ = kitButton(content, {.frame = {(W - 120) / 2, 0, 120, 28}, .title = "查看全部评价", .titleColor = Palette::brand,
                                                 .size = 13, .cornerRadius = 14, .borderWidth = 0.5, .borderColor = Palette::brand,
                                                 .action = fnd::bindWeak(cell.get(), &EvaluationCell::allEvaluationBtnClick),
                                                 .id = "reviews.all"});
    cell->allEvalutionBtn_->setHidden(true);
    return cell;
}

void EvaluationCell::setEvaluationCellWithDict(const Review& review, bool isBtn, int64_t productId) {
    productId_ = productId;
    // Set both ways, as a reused cell may have had the button shown or hidden.
    allEvalutionBtn_->setHidden(!isBtn);
    fillReview(review);
}

// The button is created at y 0; this puts it 12 below the product view, whose place depends on the
// review.
void EvaluationCell::layoutBelowReview() { setTop(*allEvalutionBtn_, bottom(*productView()) + 12); }

// The button adds 37: a review 100 high gives 215 with it and 178 without. Pass the same isBtn
// here as to the setter, or the row's height won't fit its content.
double EvaluationCell::setEvaluationCellHeightWithDict(const Review& review, bool isBtn, double W) {
    return reviewHeight(review, W) + (isBtn ? 115 : 78);
}

void EvaluationCell::allEvaluationBtnClick() {
    // Without a callback the tap does nothing.
    if (allEvalutionBtnClickBlock_) allEvalutionBtnClickBlock_(productId_);
}

}  // namespace zarv
