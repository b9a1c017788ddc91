/*
 * Builds a companion's row of fixed controls, laid out from the cell's width when it is created.
 * The card-number field starts with a default placeholder, and the card type is applied to it
 * later by a separate call.
 */
#include "Circle/MinorMessageCell.h"

#include "Circle/TourFormStyle.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ScreenWideCell.h"

namespace zarv {

MinorMessageCell::MinorMessageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<MinorMessageCell> MinorMessageCell::create() {
    auto cell = makeScreenWideCell<MinorMessageCell>(setMinorMessageCellHeight());
    const double W = cell->bounds().width();
    TourFormStyle::seeThrough(*cell);
    auto content = cell->contentView();
    kitLabel(*content, {.frame = {30, 10, 80, 30}, .size = 15, .weight = FontWeight::Bold, .color = ui::Color::white(), .text = "同行人员"});
    // Both buttons are placed from the right edge: at W = 375 this one spans 235 to 285 and the
    // delete button 295 to 345, leaving 10 between them.
    cell->yearBtn_ = kitButton(*content, {.frame = {W - 30 - 110, 13, 50, 24}, .title = "成人", .titleColor = ui::Color::white(), .size = 13,
                                          .cornerRadius = 12, .borderWidth = 1, .borderColor = ui::Color::white()});
    cell->delectBtn_ = kitButton(*content, {.frame = {W - 30 - 50, 13, 50, 24}, .title = "删除", .titleColor = ui::Color::white(),
                                            .size = 13});
    cell->nameTextField_ = TourFormStyle::field({30, 45, W - 60, 40}, "姓名");
    // The label has zero width, so the card-number field starts at the same x = 30.
    cell->iDLabel_ = makeKitLabel({.frame = {30, 90, 0, 40}});
    cell->iDNumTextField_ = TourFormStyle::field({30, 90, W - 60, 40}, TourFormStyle::kCardPlaceholder);
    content->addSubview(cell->nameTextField_);
    content->addSubview(cell->iDLabel_);
    content->addSubview(cell->iDNumTextField_);
    return cell;
}

// It can be called again on the same cell, since it changes the existing field and adds no views.
void MinorMessageCell::setMinorMessageCellCardType(int64_t cardType) { TourFormStyle::showCardType(*iDNumTextField_, cardType); }

}  // namespace zarv
