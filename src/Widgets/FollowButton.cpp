#include "Widgets/FollowButton.h"

#include "Category/ColorHex.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace zarv {

std::shared_ptr<ui::Button> FollowButton::make(ui::Point origin) {
    auto button = std::make_shared<ui::Button>(ui::Rect{origin.x, origin.y, 65, 29});
    button->titleLabel()->setFont(ui::Font::systemFont(13));
    button->setBorderWidth(0.66);
    button->setCornerRadius(1);
    button->setBackgroundImage(ui::Image::solid(ui::Color::white(), {65, 29}));
    button->setBackgroundImage(ui::Image::solid(rgb(23, 23, 23), {65, 29}), ui::Highlighted);
    setFollowing(*button, false);
    return button;
}

void FollowButton::setFollowing(ui::Button& button, bool following) {
    if (following) {
        button.setTitle("已关注");
        button.setImage(nullptr);
        button.setTitleEdgeInsets({0, 0, 0, 0});
        button.setBorderColor(rgb(153, 153, 153));
        button.setTitleColor(rgb(153, 153, 153));
        button.setTitleColor(rgb(153, 153, 153), ui::Highlighted);
    } else {
        button.setTitle("关注");
        button.setImage(ui::Image::named("关注按钮+"));
        button.setTitleEdgeInsets({0, 6, 0, 0});
        button.setBorderColor(rgb(23, 23, 23));
        button.setTitleColor(rgb(23, 23, 23));
        button.setTitleColor(ui::Color::white(), ui::Highlighted);
    }
}

}  // namespace zarv
