#include "Profile/GenderCell.h"

#include "Category/SafeAccess.h"
#include "Core/User.h"
#include "Profile/ProfileRowLayout.h"

namespace zarv {

GenderCell::GenderCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<GenderCell> GenderCell::create() {
    auto cell = std::make_shared<GenderCell>();
    cell->genderLabel_ = ProfileRowLayout::layOut(*cell, kHeight, "性别");
    return cell;
}

void GenderCell::setGenderCellWithDict(const fnd::Value& dict) {
    const int32_t gender = User(dict).gender();
    genderLabel_->setText(gender == 1 ? "男" : gender == 2 ? "女" : "");
}

}  // namespace zarv
