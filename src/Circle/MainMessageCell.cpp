/*
 * Lays out three text fields under a caption in a see-through cell. It stores no form data of its
 * own: the accessors hand out the fields, and whoever fills the cell sets their delegates and tags
 * and reads their text.
 */
#include "Circle/MainMessageCell.h"

#include "Circle/TourFormStyle.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/ScreenWideCell.h"

namespace zarv {

MainMessageCell::MainMessageCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<MainMessageCell> MainMessageCell::create() {
    // The last field ends at 160 + 40 = 200, so a height of 220 leaves 20 below it.
    auto cell = makeScreenWideCell<MainMessageCell>(setMainMessageCellHeight());
    const double W = cell->bounds().width();
    TourFormStyle::seeThrough(*cell);
    auto content = cell->contentView();
    kitLabel(*content, {.frame = {30, 10, W - 60, 30}, .size = 15, .weight = FontWeight::Bold, .color = ui::Color::white(), .text = "主成员"});
    cell->nameTextField_ = TourFormStyle::field({30, 50, W - 60, 40}, "姓名");
    cell->iDNumTextField_ = TourFormStyle::field({30, 105, W - 60, 40}, TourFormStyle::kCardPlaceholder);
    cell->mailBoxTextField_ = TourFormStyle::field({30, 160, W - 60, 40}, "邮箱（必填，接收订单信息）");
    cell->mailBoxTextField_->setKeyboardType(ui::KeyboardType::EmailAddress);
    for (const auto& f : {cell->nameTextField_, cell->iDNumTextField_, cell->mailBoxTextField_}) content->addSubview(f);
    return cell;
}

// The card field is made in create(), not in the constructor, so this needs a cell that came from
// create().
void MainMessageCell::setMainMessageCellWithCardType(int64_t cardType) { TourFormStyle::showCardType(*iDNumTextField_, cardType); }

}  // namespace zarv
