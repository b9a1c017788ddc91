/*
 * Presents an alert or a sheet as a view controller. Actions and text fields are collected first;
 * loadView then builds the AlertBox from them, so the buttons reflect the actions present at that
 * moment. A tap comes back as a screen position, is mapped to an action index, and ends in
 * userTapAction.
 */
#include "ui/AlertController.h"

#include "foundation/BindWeak.h"
#include "ui/AlertBox.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

namespace ui {

std::shared_ptr<AlertController> AlertController::create(const std::string& title, const std::string& message, Style style) {
    return std::make_shared<AlertController>(title, message, style);
}

AlertController::AlertController(std::string title, std::string message, Style style)
    : message_(std::move(message)), style_(style) {
    setTitle(title);
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

void AlertController::addAction(AlertAction action) {
    actions_.push_back(std::move(action));
}

void AlertController::addTextField(const std::function<void(TextField&)>& configure) {
    // A sheet ignores the call, and configure is not run.
    if (style_ != Style::Alert) return;
    auto f = std::make_shared<TextField>(Rect{0, 0, 238, 24});
    f->setBorderStyle(TextBorderStyle::RoundedRect);
    if (configure) configure(*f);
    fields_.push_back(f);
}

void AlertController::loadView() {
    auto box = std::make_shared<AlertBox>(Screen::main().bounds());
    std::vector<AlertBox::ButtonSpec> specs;
    // Sheets put cancel last; two-button alerts put it on the left.
    std::vector<size_t> order;
    for (size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].style != AlertAction::Style::Cancel) order.push_back(i);
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i].style != AlertAction::Style::Cancel) continue;
        // An alert with OK at 0 and Cancel at 1 gets order {1, 0}, so Cancel is on the left and a
        // tap there, position 0, maps back to action 1.
        if (style_ == Style::Alert && actions_.size() == 2)
            order.insert(order.begin(), i);
        else
            order.push_back(i);
    }
    for (size_t i : order)
        specs.push_back({actions_[i].title, actions_[i].style == AlertAction::Style::Cancel,
                         actions_[i].style == AlertAction::Style::Destructive});
    std::vector<std::shared_ptr<View>> extra(fields_.begin(), fields_.end());
    setView(box);
    box->build(title(), message_, specs, style_ == Style::Alert ? AlertBox::Placement::Center : AlertBox::Placement::Bottom,
               fnd::bindWeak(this, [order](AlertController& self, int64_t shown) { self.userTapAction(order[shown]); }),
               extra);
    // The box makes one button per spec in the same order, so button k belongs to action order[k].
    for (size_t k = 0; k < order.size(); ++k) box->buttons()[k]->setEnabled(actions_[order[k]].enabled);
    box_ = box;
}

void AlertController::userTapAction(size_t index) {
    // tapped_ is not cleared again, so one controller runs at most one action, even if a second
    // tap comes before the dismissal ends.
    if (tapped_ || index >= actions_.size() || !actions_[index].enabled) return;
    tapped_ = true;
    AlertAction action = actions_[index];
    // The completion holds the controller and a copy of the action, so both outlast the dismissal
    // and the handler can still use them.
    auto keep = shared_from_this();
    dismissViewController(false, [keep, action] {
        if (action.handler) action.handler(action);
    });
}

}  // namespace ui
