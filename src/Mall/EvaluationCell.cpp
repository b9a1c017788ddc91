#include "Mall/EvaluationCell.h"

#include <algorithm>

#include "Category/SafeAccess.h"
#include "Category/ViewFrame.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

EvaluationCell::EvaluationCell() : GoodsReviewCell(kReuseIdentifier) {}

std::shared_ptr<EvaluationCell> EvaluationCell::create() {
    auto cell = makeScreenWideCell<EvaluationCell>(120);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->contentView()->setBackgroundColor(ui::Color::white());
    auto line = std::make_shared<ui::View>(ui::Rect{15, 0, W - 15, 0.5});
    line->setBackgroundColor(ui::Color::rgba(220 / 255.0, 220 / 255.0, 220 / 255.0));
    cell->contentView()->addSubview(line);
    cell->buildReview(0);

    const ui::Color orange = ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0);
    cell->allEvalutionBtn_ = std::make_shared<ui::Button>(ui::Rect{(W - 120) / 2, 0, 120, 28});
    cell->allEvalutionBtn_->setAccessibilityIdentifier("allEvalutionBtn");
    cell->allEvalutionBtn_->setTitle("查看全部评价", ui::Normal);
    cell->allEvalutionBtn_->setTitleColor(orange, ui::Normal);
    cell->allEvalutionBtn_->titleLabel()->setFont(ui::Font::systemFont(13));
    cell->allEvalutionBtn_->setBorderColor(orange);
    cell->allEvalutionBtn_->setBorderWidth(0.5);
    cell->allEvalutionBtn_->setCornerRadius(14);
    cell->allEvalutionBtn_->addAction(ui::TouchUpInside,
                                      fnd::bindWeak(cell.get(), [](EvaluationCell& self, ui::Control&) { self.allEvaluationBtnClick(); }));
    cell->allEvalutionBtn_->setHidden(true);
    cell->contentView()->addSubview(cell->allEvalutionBtn_);
    return cell;
}

void EvaluationCell::setEvaluationCellWithDict(const Review& review, bool isBtn, int64_t productId) {
    productId_ = productId;
    allEvalutionBtn_->setHidden(!isBtn);
    fillReview(review);
}

void EvaluationCell::layoutBelowReview() { setTop(*allEvalutionBtn_, bottom(*productView()) + 12); }

double EvaluationCell::setEvaluationCellHeightWithDict(const Review& review, bool isBtn) {
    return reviewHeight(review) + (isBtn ? 115 : 78);
}

void EvaluationCell::allEvaluationBtnClick() {
    if (allEvalutionBtnClickBlock_) allEvalutionBtnClickBlock_(productId_);
}

}  // namespace zarv
