#include "Widgets/LoadMoreView.h"

#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<LoadMoreView> LoadMoreView::loadMoreView() {
    const double W = ui::Screen::main().bounds().width();
    auto view = std::make_shared<LoadMoreView>(ui::Rect{0, 0, W, 44});
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 12, W, 20});
    label->setText("加载更多");
    label->setFont(ui::Font::systemFont(13));
    label->setTextColor(ui::Color::gray());
    label->setTextAlignment(ui::TextAlignment::Center);
    view->addSubview(label);
    return view;
}

}  // namespace zarv
