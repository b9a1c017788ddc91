#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Mall/GoodsReviewCell.h"
#include "ui/Button.h"

namespace zarv {

// The goods page's second review, with the button that opens the full review list when the goods
// has more reviews than the page shows.
class EvaluationCell : public GoodsReviewCell {
public:
    static constexpr const char* kReuseIdentifier = "EvaluationCell";
    using GoodsAction = std::function<void(int64_t productId)>;

    static std::shared_ptr<EvaluationCell> create();
    EvaluationCell();

    // With isBtn false the all-reviews button is hidden.
    void setEvaluationCellWithDict(const Review& review, bool isBtn, int64_t productId);
    // The text as the rows count it, the chips (at least 15) and 115 with the button, 78 without.
    static double setEvaluationCellHeightWithDict(const Review& review, bool isBtn, double W);

    void setAllEvalutionBtnClickBlock(GoodsAction action) { allEvalutionBtnClickBlock_ = std::move(action); }
    // Runs the all-reviews block with the goods id when it is set.
    void allEvaluationBtnClick();

    int64_t productId() const { return productId_; }

protected:
    void layoutBelowReview() override;

private:
    std::shared_ptr<ui::Button> allEvalutionBtn_;
    int64_t productId_ = 0;
    GoodsAction allEvalutionBtnClickBlock_;
};

}  // namespace zarv
