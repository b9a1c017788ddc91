#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/CodeResendCountdown.h"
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
    MobileLoginViewController();
    void viewDidLoad() override;
    void btnLeft() override;

    // The login button: checks number and code, signs in, stores the reply.
    void loginBtnAction();
    // Whole-text checks with ASCII digits only: "1" and ten digits; four digits.
    static bool checkTelNumber(const std::string& text);
    static bool checkCodeNumber(const std::string& text);

    bool isCountingDown() const { return resend_.isCountingDown(); }

private:
    // The code button: checks the number, counts down from 60 and asks the server for a code.
    void getCodeNumber();

    void buildControls();

    std::shared_ptr<ui::TextField> mobileTextField_;
    std::shared_ptr<ui::TextField> numberTextField_;
    std::shared_ptr<ui::Button> loginBtn_;
    std::shared_ptr<ui::ActivityIndicator> loginActivity_;
    CodeResendCountdown resend_;
};

}  // namespace zarv
