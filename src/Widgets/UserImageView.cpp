#include "Widgets/UserImageView.h"

#include "Category/SafeAccess.h"
#include "Core/User.h"

namespace zarv {

void UserImageView::setDict(const fnd::Value& dict) {
    dict_ = dict;
    const std::string head = User(dict).head();
    auto placeholder = ui::Image::named("默认图100.png");
    if (head.empty()) setImage(placeholder);
    else setImageWithURL(head, placeholder);
}

}  // namespace zarv
