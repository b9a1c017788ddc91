#include "Widgets/PostRowCounts.h"

#include "Category/ColorHex.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

#include <utility>

namespace zarv {

PostRowCounts::Labels PostRowCounts::addTo(ui::View& content, double x, double y, double height, double pitch,
                                           double fontSize) {
    constexpr double kIcon = 14;
    Labels labels;
    for (auto [icon, lab] : {std::pair{"首页评论icon", &labels.reply}, std::pair{"首页点赞icon", &labels.praise}}) {
        auto iconView = std::make_shared<ui::ImageView>(ui::Rect{x, y + (height - kIcon) / 2, kIcon, kIcon});
        iconView->setImage(ui::Image::named(icon));
        content.addSubview(iconView);
        *lab = std::make_shared<ui::Label>(ui::Rect{x + kIcon + 3, y, pitch - kIcon - 3, height});
        (*lab)->setFont(ui::Font::systemFont(fontSize));
        (*lab)->setTextColor(rgb(153, 153, 153));
        content.addSubview(*lab);
        x += pitch;
    }
    return labels;
}

}  // namespace zarv
