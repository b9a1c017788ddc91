#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

class Button;

// The small dark menu of edit actions ("拷贝") that a long press on a text opens: a row of items in
// a bubble above the pressed rectangle (below it when there is no room above), pointing at it.
// It covers the window with a transparent catcher: a tap on an item runs its action and closes the
// menu, a tap anywhere else only closes it. One menu at a time; it keeps itself alive while shown.
class EditMenu : public Control {
public:
    struct Item {
        std::string title;
        std::function<void()> action;
    };

    // Shows the items over `target`'s window, pointing at `rect` (in target's coordinates); any menu
    // already shown closes first. nullptr when the target is in no window or there are no items.
    static std::shared_ptr<EditMenu> show(std::vector<Item> items, const std::shared_ptr<View>& target, const Rect& rect);
    static std::shared_ptr<EditMenu> visibleMenu();
    static void hideVisibleMenu();

    EditMenu();
    ~EditMenu() override;

    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    // The bubble with the items, in the window's coordinates; it points up when it shows below.
    std::shared_ptr<View> bubble() const { return bubble_; }
    bool pointsUp() const { return pointsUp_; }
    void hide();

    void paint(Painter& painter) const override;

protected:
    void didTap(Point p) override;

private:
    void build(const Rect& rectInWindow);
    void choose(size_t index);

    std::vector<Item> items_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<View> bubble_;
    bool pointsUp_ = false;
    Point arrowTip_;
};

}  // namespace ui
