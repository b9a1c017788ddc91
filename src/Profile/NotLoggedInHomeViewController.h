#pragma once

#include <functional>
#include <memory>

#include "Core/QAVBaseViewController.h"
#include "ui/Button.h"

namespace zarv {

// The cover over the Me page while nobody is signed in: a login button (the login gate's sheet)
// and a settings button (actionSetUpBtn). Its own bar is hidden.
class NotLoggedInHomeViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    void loginBtnAction();

    void setActionSetUpBtn(std::function<void()> action) { actionSetUpBtn_ = std::move(action); }

private:
    void setupBtnAction();

    std::function<void()> actionSetUpBtn_;
    std::shared_ptr<ui::Button> loginBtn_, setupBtn_;
};

}  // namespace zarv
