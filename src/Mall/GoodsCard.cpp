/*
 * Makes a bordered card view that holds its tap recognizer, which in turn holds the callback, so
 * whatever the callback captures strongly lives at least as long.
 */
#include "Mall/GoodsCard.h"

#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace zarv {

std::shared_ptr<ui::View> makeGoodsCard(const ui::Rect& frame, std::function<void()> tapped) {
    // At a screen scale of 3 the border is 1/3 point wide.
    auto card = makeKitView({.frame = frame, .background = ui::Color::white(), .borderWidth = 1 / ui::Screen::main().scale(),
                             .borderColor = Palette::secondary});
    card->setUserInteractionEnabled(true);
    card->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([tapped = std::move(tapped)](ui::GestureRecognizer&) { tapped(); }));
    return card;
}

}  // namespace zarv
