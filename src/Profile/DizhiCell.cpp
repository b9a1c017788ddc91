#include "Profile/DizhiCell.h"

#include "Category/SafeAccess.h"
#include "Core/User.h"
#include "Profile/ProfileRowLayout.h"

namespace zarv {

DizhiCell::DizhiCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<DizhiCell> DizhiCell::create() {
    auto cell = std::make_shared<DizhiCell>();
    cell->dizhiLabel_ = ProfileRowLayout::layOut(*cell, kHeight, "城市");
    return cell;
}

void DizhiCell::setdizhiCellWithDict(const fnd::Value& dict) {
    dizhiLabel_->setText(User(dict).city());
}

}  // namespace zarv
