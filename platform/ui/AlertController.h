#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

class AlertBox;
class TextField;

struct AlertAction {
    enum class Style { Default, Cancel, Destructive };
    std::string title;
    Style style = Style::Default;
    std::function<void(const AlertAction&)> handler;
    bool enabled = true;
};

// The alert or action sheet as a page: presented by a view controller over it (the presenter
// stays on screen). A tapped action dismisses the controller and then runs its handler.
class AlertController : public ViewController {
public:
    enum class Style { ActionSheet, Alert };

    static std::shared_ptr<AlertController> create(const std::string& title, const std::string& message, Style style);
    AlertController(std::string title, std::string message, Style style);

    const std::string& message() const { return message_; }
    Style preferredStyle() const { return style_; }
    void addAction(AlertAction action);
    const std::vector<AlertAction>& actions() const { return actions_; }
    // Alerts only: a text field set up by configure.
    void addTextField(const std::function<void(TextField&)>& configure);
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return fields_; }

    // A tap on the action's button: dismisses, then runs the handler.
    void userTapAction(size_t index);
    void loadView() override;

private:
    std::string message_;
    Style style_;
    std::vector<AlertAction> actions_;
    std::vector<std::shared_ptr<TextField>> fields_;
    std::shared_ptr<AlertBox> box_;
    bool tapped_ = false;
};

}  // namespace ui
