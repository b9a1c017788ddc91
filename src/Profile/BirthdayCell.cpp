/*
 * Gives the shared profile row its caption and passes the user's birthday through without
 * formatting.
 */
#include "Profile/BirthdayCell.h"

namespace zarv {

BirthdayCell::BirthdayCell() : ProfileValueCell(kReuseIdentifier, "生日") {}

std::shared_ptr<BirthdayCell> BirthdayCell::create() { return std::make_shared<BirthdayCell>(); }

std::string BirthdayCell::valueOf(const User& user) const {
    return user.birthday();
}

}  // namespace zarv
