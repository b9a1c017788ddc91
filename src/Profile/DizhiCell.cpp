/*
 * Gives the shared profile row its caption and the user's city text, passed on unchanged.
 */
#include "Profile/DizhiCell.h"

namespace zarv {

DizhiCell::DizhiCell() : ProfileValueCell(kReuseIdentifier, "城市") {}

std::shared_ptr<DizhiCell> DizhiCell::create() { return std::make_shared<DizhiCell>(); }

std::string DizhiCell::valueOf(const User& user) const {
    return user.city();
}

}  // namespace zarv
