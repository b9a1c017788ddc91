/*
 * Builds a strip as wide as the main screen is at the call; its 20-point label starts at 12, which
 * centres it in the 44 points.
 */
#include "Widgets/LoadMoreView.h"

#include "Widgets/LabelOptions.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<LoadMoreView> LoadMoreView::loadMoreView() {
    auto view = std::make_shared<LoadMoreView>(ui::Rect{0, 0, ui::Screen::main().bounds().width(), 44});
    kitLabel(*view, {.frame = {0, 12, view->bounds().width(), 20}, .size = 13, .color = ui::Color::gray(),
                     .alignment = ui::TextAlignment::Center, .text = "加载更多"});
    return view;
}

}  // namespace zarv
