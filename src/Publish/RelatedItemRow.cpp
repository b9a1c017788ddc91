/*
 * Builds the view of one related item from a width, a picture address and a name; its remove
 * button hands back the row itself, so the caller needs no index.
 */
#include "Publish/RelatedItemRow.h"

#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace zarv {

std::shared_ptr<ui::View> RelatedItemRow::create(double width, const std::string& head, const std::string& name, Remove remove) {
    auto row = makeKitView({.frame = {0, 0, width, kHeight}});
    row->setUserInteractionEnabled(true);
    kitImageView(*row, {.frame = {10, 10, 30, 30}, .cornerRadius = 15, .clips = true})
        ->setImageWithURL(head, ui::Image::named("默认图100.png"));
    // For a width of 320 the name runs from 50 to 250 and the button starts at 270, which leaves
    // 20 between them.
    kitLabel(*row, {.frame = {50, 15, width - 120, 20}, .size = 13, .color = Palette::dark, .text = name,
                    .background = ui::Color::clear()});
    // The row is the button's superview.
    kitButton(*row, {.frame = {width - 50, 0, 50, 50}, .background = ui::Color::clear(), .image = ui::Image::named("分享关闭")})
        ->addAction(ui::TouchUpInside, [remove = std::move(remove)](ui::Control& sender) {
            if (auto r = sender.superview(); r && remove) remove(r);
        });
    // The line takes the last half point of the row's own height, so rows stacked every kHeight do
    // not cover it.
    kitView(*row, {.frame = {0, kHeight - 0.5, width, 0.5}, .background = Palette::hairline});
    return row;
}

}  // namespace zarv
