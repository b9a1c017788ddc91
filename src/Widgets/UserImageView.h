#pragma once

#include "Core/User.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"

namespace zarv {

// An avatar filled from a user record: its `head` address, with "默认图100.png" until (or
// instead of) the picture.
class UserImageView : public ui::ImageView {
public:
    using ui::ImageView::ImageView;

    void setDict(const User& user);
    const User& user() const { return user_; }

private:
    User user_;
};

}  // namespace zarv
