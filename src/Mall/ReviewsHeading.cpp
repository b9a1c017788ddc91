/*
 * Builds the top of a reviews block and, separately, the title text that a caller can set on the
 * returned label.
 */
#include "Mall/ReviewsHeading.h"

#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

std::shared_ptr<ui::Label> addReviewsHeading(ui::View& content, double titleHeight) {
    // Both frames come from this width, so content must be sized before the call.
    const double W = content.bounds().width();
    kitView(content, {.frame = {0, 0, W, 10}, .background = Palette::pageBackground});
    return kitLabel(content, {.frame = {15, 10, W - 30, titleHeight}, .size = 15, .color = Palette::ink});
}

std::string reviewsTitle(int64_t count) { return "商品评价 (" + std::to_string(count) + ")"; }

}  // namespace zarv
