/*
 * Builds a bubble of buttons inside a control as large as the window, so that taps beside the
 * bubble land on the menu itself. show() replaces the visible menu, lays out the new one and
 * stores it in a static pointer, which is what visibleMenu() returns. An item's button leads to
 * choose() and a tap elsewhere to didTap(); both end in hide(), which takes the menu out of the
 * window and clears that pointer.
 */
#include "ui/EditMenu.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "foundation/BindWeak.h"
#include "foundation/ProcessState.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Painter.h"
#include "ui/TextMeasurer.h"
#include "ui/Window.h"

namespace ui {

namespace {

const Color kBubble = Color::rgba(0.1, 0.1, 0.1, 0.92);
constexpr double kHeight = 36;
constexpr double kArrow = 8;
constexpr double kItemPadding = 14;
constexpr double kEditMenuMargin = 8;

// The one owning slot for the shown menu. call_once registers the reset hook on first use, so a
// process state reset drops the menu without piling up hooks.
std::shared_ptr<EditMenu>& current() {
    static std::shared_ptr<EditMenu> menu;
    static std::once_flag hook;
    std::call_once(hook, [] { fnd::ProcessState::addResetHook([] { menu.reset(); }); });
    return menu;
}

}  // namespace

EditMenu::EditMenu() = default;
EditMenu::~EditMenu() = default;

std::shared_ptr<EditMenu> EditMenu::show(std::vector<Item> items, const std::shared_ptr<View>& target, const Rect& rect) {
    auto window = target ? target->window() : nullptr;
    // Checked before the old menu is hidden, so a call that can show nothing leaves the visible
    // menu alone.
    if (!window || items.empty()) return nullptr;
    hideVisibleMenu();
    auto menu = std::make_shared<EditMenu>();
    menu->items_ = std::move(items);
    // The frame must be set before build(), which places the bubble by bounds().
    menu->setFrame(window->bounds());
    menu->build(target->convertRectTo(rect, nullptr));
    window->addOverlay(menu);
    current() = menu;
    return menu;
}

std::shared_ptr<EditMenu> EditMenu::visibleMenu() { return current(); }

void EditMenu::hideVisibleMenu() {
    if (auto menu = current()) menu->hide();
}

void EditMenu::build(const Rect& target) {
    const Font font = Font::systemFont(14);
    double width = 0;
    std::vector<double> widths;
    for (const auto& item : items_) {
        // Rounded up to a whole point, then 14 of padding on both sides: a title 27.3 wide gets 28
        // + 28 = 56.
        widths.push_back(std::ceil(TextMeasurer::boundingSize(item.title, font, {0, 0}).width) + 2 * kItemPadding);
        width += widths.back();
    }
    const Rect b = bounds();
    // Above the rectangle, unless that leaves the status bar's strip; then below it.
    pointsUp_ = target.minY() - kArrow - kHeight < 20;
    // A target with minY 50 would put the bubble at 50 - 8 - 36 = 6, less than 20, so it goes
    // below. There y is capped to keep the bubble inside the window's bottom edge.
    const double y = pointsUp_ ? std::min(target.maxY() + kArrow, b.height() - kHeight) : target.minY() - kArrow - kHeight;
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp
    // requires. A menu too wide for the window thus starts at the left margin.
    const double x = std::clamp(target.midX() - width / 2, kEditMenuMargin, std::max(kEditMenuMargin, b.width() - kEditMenuMargin - width));
    bubble_ = std::make_shared<View>(Rect{x, y, width, kHeight});
    bubble_->setBackgroundColor(kBubble);
    bubble_->setCornerRadius(7);
    bubble_->setClipsToBounds(true);
    addSubview(bubble_);
    // The tip follows the target's middle but stays 12 from the bubble's ends. One item is at
    // least 28 wide, so these bounds cannot cross.
    arrowTip_ = {std::clamp(target.midX(), x + 12, x + width - 12), pointsUp_ ? y - kArrow : y + kHeight + kArrow};
    double left = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        auto button = std::make_shared<Button>(Rect{left, 0, widths[i], kHeight});
        button->setTitle(items_[i].title);
        button->setTitleColor(Color::white());
        button->titleLabel()->setFont(font);
        // Bound weakly because the menu owns its buttons; a strong capture would form a cycle.
        button->addAction(TouchUpInside, fnd::bindWeak(this, [i](EditMenu& menu, Control&) { menu.choose(i); }));
        if (i > 0) {
            auto line = std::make_shared<View>(Rect{left, 8, 0.5, kHeight - 16});
            line->setBackgroundColor(Color::white(1, 0.3));
            bubble_->addSubview(line);
        }
        bubble_->addSubview(button);
        buttons_.push_back(button);
        left += widths[i];
    }
}

void EditMenu::paint(Painter& painter) const {
    if (!bubble_) return;
    // The arrow: a small triangle between the bubble and what it points at, drawn as thin bars.
    const Rect f = bubble_->frame();
    // Bars of height 1 narrow away from the bubble: k = 0 is 16 wide and touches it, k = 7 is 2
    // wide at the tip.
    const double base = pointsUp_ ? f.minY() : f.maxY();
    for (int k = 0; k < static_cast<int>(kArrow); ++k) {
        const double half = kArrow - k;
        const double y = pointsUp_ ? base - k - 1 : base + k;
        painter.fillRect({arrowTip_.x - half, y, 2 * half, 1}, kBubble);
    }
}

void EditMenu::choose(size_t index) {
    auto self = std::static_pointer_cast<EditMenu>(shared_from_this());
    // The action is copied out and the menu closed before it runs, so an action may show another
    // menu without having it hidden here afterwards.
    auto action = index < items_.size() ? items_[index].action : nullptr;
    hide();
    if (action) action();
}

void EditMenu::didTap(Point) { hide(); }

void EditMenu::hide() {
    // Holds the menu while the window and the static slot let go of it.
    auto self = std::static_pointer_cast<EditMenu>(shared_from_this());
    if (auto window = std::dynamic_pointer_cast<Window>(superview())) window->removeOverlay(self);
    removeFromSuperview();
    // Clears the slot only if it still names this menu, so hiding an older one cannot drop its
    // successor.
    if (current() == self) current().reset();
}

}  // namespace ui
