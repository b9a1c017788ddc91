/*
 * Builds a table row with one centred button and passes its taps to a delegate. The button's
 * action is bound weakly to the cell and the delegate is held weakly too, so neither link keeps
 * its target alive.
 */
#include "Circle/AddPeopleCell.h"

#include "Circle/TourFormStyle.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Screen.h"

namespace zarv {

AddPeopleCell::AddPeopleCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<AddPeopleCell> AddPeopleCell::create() {
    auto cell = makeScreenWideCell<AddPeopleCell>(setAddPeopleCellHeight());
    const double W = cell->bounds().width();
    TourFormStyle::seeThrough(*cell);
    auto content = cell->contentView();
    // Sixty points above and below the button fill the 180 of the row.
    cell->addBtn_ = makeKitButton({.frame = {(W - 200) / 2, 60, 200, 60}, .title = "＋ 添加同行人员", .titleColor = ui::Color::white(),
                                   .size = 15, .action = fnd::bindWeak(cell.get(), &AddPeopleCell::addBtnClick)});
    // The dashed outline, 218 x 77, centred on the button; its line is two pixels wide.
    const auto centre = cell->addBtn_->center();
    // Leaves 9 points at each side of the button and 8.5 above and below.
    cell->outlineView_ = std::make_shared<ui::View>(ui::Rect{centre.x - 109, centre.y - 38.5, 218, 77});
    cell->outlineView_->setUserInteractionEnabled(false);
    cell->outlineView_->setDashedBorder(ui::View::DashedBorder{2 / ui::Screen::main().scale(), {2, 2}, ui::Color::white()});
    content->addSubview(cell->outlineView_);
    content->addSubview(cell->addBtn_);
    return cell;
}

// A tap after the delegate has gone does nothing.
void AddPeopleCell::addBtnClick() {
    if (auto d = delegate_.lock()) d->addTogetherPeople();
}

}  // namespace zarv
