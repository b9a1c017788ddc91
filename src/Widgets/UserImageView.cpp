/*
 * Keeps the user record and shows its picture, with the placeholder alone when the address is
 * empty, so no load is requested.
 */
#include "Widgets/UserImageView.h"

#include "Category/SafeAccess.h"
#include "Core/User.h"

namespace zarv {

void UserImageView::setDict(const User& user) {
    user_ = user;
    const std::string head = user.head();
    auto placeholder = ui::Image::named("默认图100.png");
    if (head.empty()) setImage(placeholder);
    else setImageWithURL(head, placeholder);
}

}  // namespace zarv
