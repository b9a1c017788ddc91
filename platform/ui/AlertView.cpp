/*
 * Shows an alert in the key window and reports the tapped button by the index of its adding. show
 * orders the buttons for the screen, hands them to an AlertBox with the text fields, and keeps the
 * alert in a shared list while it is up. A tap tells the delegate, then the handler, and then
 * dismisses. Without a key window show does nothing.
 */
#include "ui/AlertView.h"

#include <algorithm>
#include <mutex>

#include "foundation/BindWeak.h"
#include "foundation/ProcessState.h"

#include "ui/AlertBox.h"
#include "ui/Application.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Owns the alerts on screen, so an alert lives on when its creator lets go of it. The reset hook,
// added once on first use, empties the list.
std::vector<std::shared_ptr<AlertView>>& alertViewShown() {
    static std::vector<std::shared_ptr<AlertView>> alerts;
    static std::once_flag hook;
    std::call_once(hook, [] { fnd::ProcessState::addResetHook([] { alerts.clear(); }); });
    return alerts;
}

}  // namespace

std::shared_ptr<AlertView> AlertView::create(const std::string& title, const std::string& message,
                                             const std::weak_ptr<AlertViewDelegate>& delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles) {
    auto a = std::make_shared<AlertView>();
    a->title_ = title;
    a->message_ = message;
    a->delegate_ = delegate;
    // Cancel is added first here, so it gets index 0 and the others start at 1; with an empty
    // cancel title the others start at 0.
    if (!cancelButtonTitle.empty()) a->cancelIndex_ = a->addButtonWithTitle(cancelButtonTitle);
    for (auto& t : otherButtonTitles) a->addButtonWithTitle(t);
    return a;
}

AlertView::AlertView() = default;
AlertView::~AlertView() = default;

int64_t AlertView::addButtonWithTitle(const std::string& title) {
    titles_.push_back(title);
    return static_cast<int64_t>(titles_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int64_t i) const {
    return i >= 0 && i < numberOfButtons() ? titles_[i] : std::string{};
}

// Gives 1 when cancel is at 0 and another button follows, 0 when there is no cancel button, and -1
// when cancel is the sole button.
int64_t AlertView::firstOtherButtonIndex() const {
    for (int64_t i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_) return i;
    return -1;
}

// Replaces the fields, so text typed under an earlier style is lost. Default has none, the login
// style two with the second secure, and the remaining styles one.
void AlertView::setAlertViewStyle(Style s) {
    style_ = s;
    fields_.clear();
    int n = s == Style::Default ? 0 : s == Style::LoginAndPasswordInput ? 2 : 1;
    for (int i = 0; i < n; ++i) {
        auto f = std::make_shared<TextField>(Rect{0, 0, 238, 24});
        f->setBorderStyle(TextBorderStyle::RoundedRect);
        f->setSecureTextEntry(s == Style::SecureTextInput || (s == Style::LoginAndPasswordInput && i == 1));
        fields_.push_back(f);
    }
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int64_t index) const {
    return index >= 0 && index < static_cast<int64_t>(fields_.size()) ? fields_[index] : nullptr;
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() { return alertViewShown(); }

void AlertView::show() {
    if (visible_) return;
    auto window = Application::shared().keyWindow();
    if (!window) return;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    setFrame(window->bounds());
    box_ = std::make_shared<AlertBox>(bounds());
    std::vector<AlertBox::ButtonSpec> specs;
    // Two buttons sit side by side with cancel on the left; otherwise cancel goes last.
    std::vector<int64_t> order;
    for (int64_t i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_) order.push_back(i);
    if (cancelIndex_ >= 0) {
        if (numberOfButtons() == 2)
            order.insert(order.begin(), cancelIndex_);
        else
            order.push_back(cancelIndex_);
    }
    for (int64_t i : order) specs.push_back({titles_[i], i == cancelIndex_, false});
    std::vector<std::shared_ptr<View>> extra(fields_.begin(), fields_.end());
    // The box reports a position, which order turns into an index: three buttons with cancel at 0
    // give {1, 2, 0}, so the lowest button, position 2, is reported as 0.
    box_->build(title_, message_, specs, AlertBox::Placement::Center,
                fnd::bindWeak(this, [order](AlertView& alert, int64_t shownIndex) { alert.userClickButton(order[shownIndex]); }),
                extra);
    addSubview(box_);
    visible_ = true;
    alertViewShown().push_back(self);
    window->addOverlay(self);
    // Comes last, when the alert is already in its window, so the first field is ready for typing.
    if (!fields_.empty()) fields_.front()->becomeFirstResponder();
}

void AlertView::userClickButton(int64_t index) {
    if (!visible_) return;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    if (auto d = delegate()) d->clickedButtonAtIndex(*this, index);
    if (handler_) handler_(*this, index);
    // Does nothing if a listener has already dismissed the alert, since visible_ is then false.
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int64_t index, bool) {
    if (!visible_) return;
    // Keeps the alert alive to the end of the method, after the window and the list have let go of
    // it.
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // Told while the alert is still visible and in its window; didDismiss follows once it has left
    // both the window and the list.
    if (auto d = delegate()) d->willDismissWithButtonIndex(*this, index);
    visible_ = false;
    // Editing ends before the removal, while the fields are still part of the window.
    endEditing(true);
    if (auto w = window()) w->removeOverlay(self);
    removeFromSuperview();
    std::erase(alertViewShown(), self);
    if (auto d = delegate()) d->didDismissWithButtonIndex(*this, index);
}

}  // namespace ui
