#include "Profile/BirthdayCell.h"

#include "Category/SafeAccess.h"
#include "Core/User.h"
#include "Profile/ProfileRowLayout.h"

namespace zarv {

BirthdayCell::BirthdayCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<BirthdayCell> BirthdayCell::create() {
    auto cell = std::make_shared<BirthdayCell>();
    cell->birthdayLabel_ = ProfileRowLayout::layOut(*cell, kHeight, "生日");
    return cell;
}

void BirthdayCell::setBirthdayWithDict(const fnd::Value& dict) {
    birthdayLabel_->setText(User(dict).birthday());
}

}  // namespace zarv
