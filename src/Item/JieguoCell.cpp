/*
 * Shows the number of search results as one line of text over a hairline.
 */
#include "Item/JieguoCell.h"

#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include <cstdio>


namespace zarv {

JieguoCell::JieguoCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<JieguoCell> JieguoCell::create() {
    auto cell = makeScreenWideCell<JieguoCell>(kHeight);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->jieguoLabel_ = kitLabel(*cell->contentView(), {.frame = {10, 0, W - 20, kHeight},
                                                         .size = 13,
                                                         .color = Palette::secondary,
                                                         .id = "search.resultCount"});
    // The line takes the last half point of the row, 43.5 to 44.
    kitView(*cell->contentView(), {.frame = {0, kHeight - 0.5, W, 0.5}, .background = Palette::pageBackground});
    return cell;
}

void JieguoCell::setJieguoLabelWithNum(int64_t count) {
    // In UTF-8 the fixed text takes 24 bytes and the longest 64-bit number 20, so with the final
    // zero 45 of the 64 are used. A longer wording has to be checked against this.
    char text[64];
    std::snprintf(text, sizeof text, "共搜索出来%lld个商品", static_cast<long long>(count));
    jieguoLabel_->setText(text);
}

}  // namespace zarv
