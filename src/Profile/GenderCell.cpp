/*
 * Supplies a profile row's caption and turns the gender number into text, so 2 reads 女 and 0 stays
 * empty.
 */
#include "Profile/GenderCell.h"

namespace zarv {

GenderCell::GenderCell() : ProfileValueCell(kReuseIdentifier, "性别") {}

std::shared_ptr<GenderCell> GenderCell::create() { return std::make_shared<GenderCell>(); }

std::string GenderCell::valueOf(const User& user) const {
    const int32_t gender = user.gender();
    return gender == 1 ? "男" : gender == 2 ? "女" : "";
}

}  // namespace zarv
