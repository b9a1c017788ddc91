#include "Widgets/LoadMoreView.h"

#include "Widgets/LabelOptions.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<LoadMoreView> LoadMoreView::loadMoreView() {
    const double W = ui::Screen::main().bounds().width();
    auto view = std::make_shared<LoadMoreView>(ui::Rect{0, 0, W, 44});
    kitLabel(*view, {.frame = {0, 12, W, 20}, .size = 13, .color = ui::Color::gray(), .alignment = ui::TextAlignment::Center,
                     .text = "加载更多"});
    return view;
}

}  // namespace zarv
