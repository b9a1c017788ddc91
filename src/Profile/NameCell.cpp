/*
 * Supplies a fixed title and the user's nick to ProfileValueCell, which does the layout and
 * display.
 */
#include "Profile/NameCell.h"

namespace zarv {

NameCell::NameCell() : ProfileValueCell(kReuseIdentifier, "昵称") {}

std::shared_ptr<NameCell> NameCell::create() { return std::make_shared<NameCell>(); }

std::string NameCell::valueOf(const User& user) const {
    return user.nick();
}

}  // namespace zarv
