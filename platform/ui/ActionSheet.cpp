/*
 * Shows a sheet of buttons over a window and reports the tapped one to the delegate and the
 * handler. Buttons are known by the index of their adding, while the AlertBox knows them by
 * position on screen, so showInView keeps a table between the two. A tap goes through
 * userClickButton, which tells the listeners and then dismisses.
 */
#include "ui/ActionSheet.h"

#include <algorithm>
#include <mutex>

#include "foundation/BindWeak.h"
#include "foundation/ProcessState.h"
#include "ui/AlertBox.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Owns the sheets on screen, which keeps each alive without its creator. The reset hook is
// registered once, on first use, and empties the list.
std::vector<std::shared_ptr<ActionSheet>>& actionSheetShown() {
    static std::vector<std::shared_ptr<ActionSheet>> sheets;
    static std::once_flag hook;
    std::call_once(hook, [] { fnd::ProcessState::addResetHook([] { sheets.clear(); }); });
    return sheets;
}

}  // namespace

std::shared_ptr<ActionSheet> ActionSheet::create(const std::string& title, const std::weak_ptr<ActionSheetDelegate>& delegate,
                                                 const std::string& cancelButtonTitle,
                                                 const std::string& destructiveButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles) {
    auto s = std::make_shared<ActionSheet>();
    s->title_ = title;
    s->delegate_ = delegate;
    // Indexes follow the order of adding: one destructive title, two others and a cancel title get
    // 0, 1, 2 and 3. An empty title adds no button and leaves its index at -1.
    if (!destructiveButtonTitle.empty()) s->destructiveIndex_ = s->addButtonWithTitle(destructiveButtonTitle);
    for (auto& t : otherButtonTitles) s->addButtonWithTitle(t);
    if (!cancelButtonTitle.empty()) s->cancelIndex_ = s->addButtonWithTitle(cancelButtonTitle);
    return s;
}

ActionSheet::ActionSheet() = default;
ActionSheet::~ActionSheet() = default;

int64_t ActionSheet::addButtonWithTitle(const std::string& title) {
    titles_.push_back(title);
    return static_cast<int64_t>(titles_.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int64_t i) const {
    return i >= 0 && i < numberOfButtons() ? titles_[i] : std::string{};
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets() { return actionSheetShown(); }

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
    if (visible_) return;
    auto window = view ? view->window() : nullptr;
    if (!window) window = Application::shared().keyWindow();
    if (!window) return;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    setFrame(window->bounds());
    box_ = std::make_shared<AlertBox>(bounds());
    // The buttons in their order, the cancel button last whatever its index (buttons added after
    // it included), where the box sets it apart.
    std::vector<int64_t> order;
    for (int64_t i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_) order.push_back(i);
    // setCancelButtonIndex takes any number, so the range is checked before the index is used on
    // titles_.
    if (cancelIndex_ >= 0 && cancelIndex_ < numberOfButtons()) order.push_back(cancelIndex_);
    std::vector<AlertBox::ButtonSpec> specs;
    for (int64_t i : order) specs.push_back({titles_[i], i == cancelIndex_, i == destructiveIndex_});
    box_->build(title_, "", specs, AlertBox::Placement::Bottom,
                fnd::bindWeak(this, [order](ActionSheet& sheet, int64_t actionSheetShown) {
                    // With three buttons and cancel at index 0, order is {1, 2, 0}: a tap on the
                    // lowest button arrives as position 2 and is passed on as index 0.
                    sheet.userClickButton(order[static_cast<size_t>(actionSheetShown)]);
                }));
    addSubview(box_);
    visible_ = true;
    actionSheetShown().push_back(self);
    window->addOverlay(self);
}

void ActionSheet::userClickButton(int64_t index) {
    if (!visible_) return;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    if (auto d = delegate()) d->clickedButtonAtIndex(*this, index);
    if (handler_) handler_(*this, index);
    // If a listener has already dismissed the sheet, this call finds visible_ false and does
    // nothing, so didDismiss is not told twice.
    dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int64_t index, bool) {
    if (!visible_) return;
    // Holds the sheet through the last delegate call, since leaving the window and the list may
    // drop the other owners.
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    visible_ = false;
    if (auto w = window()) w->removeOverlay(self);
    removeFromSuperview();
    std::erase(actionSheetShown(), self);
    if (auto d = delegate()) d->didDismissWithButtonIndex(*this, index);
}

}  // namespace ui
