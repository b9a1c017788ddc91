#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/CodeResendCountdown.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/XYTextField.h"
#include "foundation/Timer.h"
#include "ui/Button.h"
#include "ui/TextFieldDelegate.h"
#include "ui/View.h"

namespace zarv {

// The first page of the tour sign-up: the mobile number, the SMS code it asks for (with the
// sixty-second countdown of the code button), and the server's check of the pair before the
// traveller form opens.
class TestPhoneController : public QAVBaseViewController, public ui::TextFieldDelegate {
public:
    TestPhoneController();
    void viewDidLoad() override;

    // The sign-up goods.
    int64_t productId() const { return productId_; }
    void setProductId(int64_t v) { productId_ = v; }
    // The post the flow was reached from (0 for none); sent as `tid` of the sign-up.
    int64_t topicId() const { return topicId_; }
    void setTopicId(int64_t v) { topicId_ = v; }

    // Whole-text checks that report a wrong text: "1" and ten digits; four digits.
    bool checkTelNumber(const std::string& text);
    bool checkCodeNumber(const std::string& text);

    void leftBtnClick();
    void nextBtnClick();

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldClick(const fnd::Notification& notification);
    void textFieldDidClick(const fnd::Notification& notification);

    const std::shared_ptr<ui::Button>& backBtn() const { return backBtn_; }
    bool isCountingDown() const { return sendAgain_.isCountingDown(); }

private:
    void obtainBtnClick();

    int64_t productId_ = 0;
    int64_t topicId_ = 0;
    CodeResendCountdown sendAgain_;
    double textFieldY_ = 0;
    std::shared_ptr<ui::View> bjView_;
    std::shared_ptr<XYTextField> phoneNumTextField_, testNumTextField_;
    std::shared_ptr<ui::Button> backBtn_, nextBtn_;
};

}  // namespace zarv
