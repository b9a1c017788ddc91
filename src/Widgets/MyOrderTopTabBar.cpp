/*
 * Supplies the colours, font, button type and delegate call that SecondPageTbar leaves to its
 * subclasses; both factories go through makeBar, tabbar() with no titles.
 */
#include "Widgets/MyOrderTopTabBar.h"

#include "Category/ColorHex.h"
#include "Category/global.h"
#include "Widgets/TabButton.h"

namespace zarv {

std::shared_ptr<MyOrderTopTabBar> MyOrderTopTabBar::tabbar() { return makeBar<MyOrderTopTabBar>({}); }

std::shared_ptr<MyOrderTopTabBar> MyOrderTopTabBar::initWithArray(const std::vector<std::string>& titles) {
    return makeBar<MyOrderTopTabBar>(titles);
}

SecondPageTbar::Look MyOrderTopTabBar::look() const {
    return {rgb(0, 162, 154), rgb(33, 33, 33),
            ui::Font::systemFont(global::pxTopt(30)), global::pxTopt(6), 0.5};
}

std::shared_ptr<ui::Button> MyOrderTopTabBar::makeButton() const { return std::make_shared<TabButton>(); }

// Must recognise the type that makeButton creates; change the two together.
bool MyOrderTopTabBar::isBarButton(const ui::View& view) const { return dynamic_cast<const TabButton*>(&view) != nullptr; }

void MyOrderTopTabBar::tellDelegate(int64_t index) {
    // The lock keeps the delegate alive during the call; once it is gone the choice goes
    // unreported.
    if (auto d = orderDelegate()) d->tabBar(*this, index);
}

}  // namespace zarv
