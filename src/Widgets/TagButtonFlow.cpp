/*
 * Makes round tag buttons and flows them into rows. button() sizes a button to its name, and
 * fill() reads that width back from the frame, sets the position and fixes the height, so `make`
 * decides only width and look.
 */
#include "Widgets/TagButtonFlow.h"

#include <algorithm>
#include <cmath>

#include "Category/ColorHex.h"
#include "Category/TextSize.h"
#include "Category/VOZedor.h"
#include "Category/ViewAddition.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "ui/Button.h"
#include "ui/Font.h"

namespace zarv {

std::shared_ptr<ui::Button> TagButtonFlow::button(const std::string& name, double width,
                                                  std::function<void(ui::Control&)> tapped) {
    const ui::Font font = ui::Font::systemFont(14);
    // The 70 is the button's padding of 30 plus a margin of 20 on each side: in a holder 320 wide,
    // a text of 250 gives a button of 280, which just fits from 20 to 300.
    const double textWidth = sizeWithFontByWidth(name, font, width - 70).width;
    auto btn = makeKitButton({.frame = {0, 0, std::max(textWidth + 30, 70.0), kTagHeight},
                              .title = name,
                              .titleColor = Palette::secondary,
                              .size = font.pointSize(),
                              .cornerRadius = 13.5, .clips = true,
                              .borderWidth = 0.5,
                              .borderColor = Palette::secondary});
    btn->setBackgroundImage(VOZedor::colorToImageWhitColor(ui::Color::white()), ui::Normal);
    btn->setBackgroundImage(VOZedor::colorToImageWhitColor(greyLevel(228)), ui::Highlighted);
    btn->addAction(ui::TouchUpInside, std::move(tapped));
    return btn;
}

double TagButtonFlow::fill(ui::View& holder, size_t count,
                           const std::function<std::shared_ptr<ui::Button>(size_t index)>& make) {
    removeAllSubviews(holder);
    holder.setUserInteractionEnabled(true);
    const double W = holder.bounds().width();
    double x = 20, y = 0;
    for (size_t i = 0; i < count; ++i) {
        auto btn = make(i);
        btn->setTag(static_cast<int64_t>(i));
        const double w = btn->frame().width();
        // At W = 320 with buttons 120 wide, the first stands at 20 and the second at 155 (155 +
        // 120 + 20 = 295 fits); the third would start at 290 and goes to the next row.
        if (x + w + 20 > W) {
            y += kRowStep;
            x = 20;
        }
        btn->setFrame({x, y, w, kTagHeight});
        // Dropping the fraction starts each button on a whole point: 20 + 75.5 + 15 = 110.5
        // becomes 110, so a gap can be slightly under 15.
        x = std::trunc(x + w + 15);
        holder.addSubview(btn);
    }
    return y + kTagHeight;
}

}  // namespace zarv
