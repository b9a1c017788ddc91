#pragma once

#include <cstdint>
#include <memory>

#include "Mall/GoodsReviewCell.h"
#include "ui/Label.h"

namespace zarv {

// The goods page's reviews header, "商品评价 (n)" with the total the page gives, over the first
// review.
class FirstEvaluationCell : public GoodsReviewCell {
public:
    static constexpr const char* kReuseIdentifier = "FirstEvaluationCell";
    static constexpr double kHeaderHeight = 41;

    static std::shared_ptr<FirstEvaluationCell> create();
    FirstEvaluationCell();

    void setFirstEvaluationCellWithDict(const Review& review, int64_t evaluationNum);
    // The text as the rows count it, the chips (at least 15) and 114.
    static double setFirstEvaluationCellHeightWithDict(const Review& review, double W);

private:
    std::shared_ptr<ui::Label> evaluationNum_;
};

}  // namespace zarv
