#include "Circle/AddPeopleCell.h"

#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

AddPeopleCell::AddPeopleCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<AddPeopleCell> AddPeopleCell::create() {
    auto cell = std::make_shared<AddPeopleCell>();
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, static_cast<double>(setAddPeopleCellHeight())});
    cell->setSelectionStyle(SelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    content->setBackgroundColor(ui::Color::clear());
    cell->addBtn_ = std::make_shared<ui::Button>(ui::Rect{(W - 200) / 2, 60, 200, 60});
    cell->addBtn_->setTitle("＋ 添加同行人员");
    cell->addBtn_->setTitleColor(ui::Color::white());
    cell->addBtn_->titleLabel()->setFont(ui::Font::systemFont(15));
    cell->addBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(cell.get(), [](AddPeopleCell& self, ui::Control&) { self.addBtnClick(); }));
    // The dashed outline, 218 x 77, centred on the button; its line is two pixels wide.
    const auto centre = cell->addBtn_->center();
    cell->outlineView_ = std::make_shared<ui::View>(ui::Rect{centre.x - 109, centre.y - 38.5, 218, 77});
    cell->outlineView_->setUserInteractionEnabled(false);
    cell->outlineView_->setDashedBorder(ui::View::DashedBorder{2 / ui::Screen::main().scale(), {2, 2}, ui::Color::white()});
    content->addSubview(cell->outlineView_);
    content->addSubview(cell->addBtn_);
    return cell;
}

void AddPeopleCell::addBtnClick() {
    if (auto d = delegate_.lock()) d->addTogetherPeople();
}

}  // namespace zarv
