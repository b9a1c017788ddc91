/*
 * Lays out a root page as a 64-point title bar above a list, and returns the list for the caller
 * to fill.
 */
#include "Core/MainTabBarPage.h"

#include "Category/ColorHex.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<ui::TableView> MainTabBarPage::buildRootPage(ui::View& view, const std::string& title) {
    // The frame comes first, since the bounds read next size everything below.
    view.setFrame(ui::Screen::main().bounds());
    const ui::Rect b = view.bounds();
    view.setBackgroundColor(rgb(242, 242, 242));
    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, b.width(), 64});
    bar->setBackgroundColor(ui::Color::white());
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 20, b.width(), 44});
    label->setText(title);
    label->setFont(ui::Font::boldSystemFont(18));
    label->setTextAlignment(ui::TextAlignment::Center);
    bar->addSubview(label);
    // On a 667-point screen the list is 667 - 64 - 49 = 554 high.
    auto list = std::make_shared<ui::TableView>(ui::Rect{0, 64, b.width(), b.height() - 64 - 49});
    list->setBackgroundColor(rgb(242, 242, 242));
    view.addSubview(list);
    // Added after the list, so the bar draws over it.
    view.addSubview(bar);
    return list;
}

}  // namespace zarv
