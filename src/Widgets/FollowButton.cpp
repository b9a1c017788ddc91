/*
 * Builds a small bordered button and switches it between its followed and not-followed looks.
 * make() finishes through setFollowing(false), so a new button already carries a complete look.
 */
#include "Widgets/FollowButton.h"

#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace zarv {

std::shared_ptr<ui::Button> FollowButton::make(ui::Point origin) {
    auto button = makeKitButton({.frame = {origin.x, origin.y, 65, 29}, .size = 13, .cornerRadius = 1, .borderWidth = 0.66});
    button->setBackgroundImage(ui::Image::solid(ui::Color::white(), {65, 29}));
    button->setBackgroundImage(ui::Image::solid(Palette::ink, {65, 29}), ui::Highlighted);
    setFollowing(*button, false);
    return button;
}

// Both branches write the same properties, so the button can be switched back and forth with
// nothing of the other look left behind. A property added to one branch needs its counterpart in
// the other.
void FollowButton::setFollowing(ui::Button& button, bool following) {
    if (following) {
        button.setTitle("已关注");
        button.setImage(nullptr);
        button.setTitleEdgeInsets({0, 0, 0, 0});
        button.setBorderColor(Palette::secondary);
        button.setTitleColor(Palette::secondary);
        button.setTitleColor(Palette::secondary, ui::Highlighted);
    } else {
        button.setTitle("关注");
        button.setImage(ui::Image::named("关注按钮+"));
        button.setTitleEdgeInsets({0, 6, 0, 0});
        button.setBorderColor(Palette::ink);
        button.setTitleColor(Palette::ink);
        button.setTitleColor(ui::Color::white(), ui::Highlighted);
    }
}

}  // namespace zarv
