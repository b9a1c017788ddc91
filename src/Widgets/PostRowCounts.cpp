/*
 * Places an icon and a label for each of the two counters, left to right, and returns the labels
 * without text for the row to fill.
 */
#include "Widgets/PostRowCounts.h"

#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "ui/Image.h"

#include <utility>

namespace zarv {

PostRowCounts::Labels PostRowCounts::addTo(ui::View& content, double x, double y, double height, double pitch,
                                           double fontSize) {
    constexpr double kIcon = 14;
    Labels labels;
    for (auto [icon, lab] : {std::pair{"首页评论icon", &labels.reply}, std::pair{"首页点赞icon", &labels.praise}}) {
        kitImageView(content, {.frame = {x, y + (height - kIcon) / 2, kIcon, kIcon}, .image = ui::Image::named(icon)});
        *lab = kitLabel(content, {.frame = {x + kIcon + 3, y, pitch - kIcon - 3, height}, .size = fontSize,
                                  .color = Palette::secondary});
        // The step is fixed, so a label of pitch - 17 ends where the next icon starts: with a
        // pitch of 60 it is 43 wide.
        x += pitch;
    }
    return labels;
}

}  // namespace zarv
