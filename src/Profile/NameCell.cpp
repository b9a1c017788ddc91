#include "Profile/NameCell.h"

#include "Category/SafeAccess.h"
#include "Core/User.h"
#include "Profile/ProfileRowLayout.h"

namespace zarv {

NameCell::NameCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<NameCell> NameCell::create() {
    auto cell = std::make_shared<NameCell>();
    cell->nameLabel_ = ProfileRowLayout::layOut(*cell, kHeight, "昵称");
    return cell;
}

void NameCell::setNameCellWithDict(const fnd::Value& dict) {
    nameLabel_->setText(User(dict).nick());
}

}  // namespace zarv
