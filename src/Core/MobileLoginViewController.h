#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/QAVBaseViewController.h"
#include "foundation/Timer.h"
#include "ui/ActivityIndicator.h"
#include "ui/Button.h"
#include "ui/TextField.h"

namespace zarv {

// Signs the user in with a mainland mobile number and a four-digit SMS code. The login sheet
// presents it as the root of a navigation controller with a hidden bar; after a first sign-in it
// hands over to the profile editing page in the same navigation controller, else it closes.
class MobileLoginViewController : public QAVBaseViewController {
public:
    static constexpr int32_t kResendSeconds = 60;

    ~MobileLoginViewController() override;
    void viewDidLoad() override;
    void btnLeft() override;

    // The code button: checks the number, counts down from 60 and asks the server for a code.
    void getCodeNumber();
    // The login button: checks number and code, signs in, stores the reply.
    void loginBtnAction();
    void updateSendAgainBtnForTimer(fnd::Timer& timer);
    // Whole-text checks with ASCII digits only: "1" and ten digits; four digits.
    static bool checkTelNumber(const std::string& text);
    static bool checkCodeNumber(const std::string& text);

    const std::shared_ptr<ui::TextField>& mobileTextField() const { return mobileTextField_; }
    int32_t resendSeconds() const { return resendSeconds_; }
    bool isCountingDown() const { return resendTimer_ && resendTimer_->isValid(); }

private:
    void buildControls();
    void stopResendTimer();

    std::shared_ptr<ui::TextField> mobileTextField_;
    std::shared_ptr<ui::TextField> numberTextField_;
    std::shared_ptr<ui::Button> getCodeBtn_;
    std::shared_ptr<ui::Button> loginBtn_;
    std::shared_ptr<ui::ActivityIndicator> loginActivity_;
    std::shared_ptr<fnd::Timer> resendTimer_;
    int32_t resendSeconds_ = 0;
};

}  // namespace zarv
