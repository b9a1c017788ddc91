#include "Mall/FirstEvaluationCell.h"

#include <algorithm>

#include "Category/SafeAccess.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

FirstEvaluationCell::FirstEvaluationCell() : GoodsReviewCell(kReuseIdentifier) {}

std::shared_ptr<FirstEvaluationCell> FirstEvaluationCell::create() {
    auto cell = makeScreenWideCell<FirstEvaluationCell>(150);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->contentView()->setBackgroundColor(ui::Color::white());
    auto band = std::make_shared<ui::View>(ui::Rect{0, 0, W, 10});
    band->setBackgroundColor(ui::Color::rgba(242 / 255.0, 242 / 255.0, 242 / 255.0));
    cell->contentView()->addSubview(band);
    cell->evaluationNum_ = std::make_shared<ui::Label>(ui::Rect{15, 10, W - 30, kHeaderHeight - 10});
    cell->evaluationNum_->setAccessibilityIdentifier("evaluationNum");
    cell->evaluationNum_->setFont(ui::Font::systemFont(15));
    cell->evaluationNum_->setTextColor(ui::Color::rgba(23 / 255.0, 23 / 255.0, 23 / 255.0));
    cell->contentView()->addSubview(cell->evaluationNum_);
    auto line = std::make_shared<ui::View>(ui::Rect{15, kHeaderHeight - 0.5, W - 15, 0.5});
    line->setBackgroundColor(ui::Color::rgba(220 / 255.0, 220 / 255.0, 220 / 255.0));
    cell->contentView()->addSubview(line);
    cell->buildReview(kHeaderHeight);
    return cell;
}

void FirstEvaluationCell::setFirstEvaluationCellWithDict(const Review& review, int64_t evaluationNum) {
    evaluationNum_->setText("商品评价 (" + std::to_string(evaluationNum) + ")");
    fillReview(review);
}

double FirstEvaluationCell::setFirstEvaluationCellHeightWithDict(const Review& review) {
    return reviewHeight(review) + 114;
}

}  // namespace zarv
