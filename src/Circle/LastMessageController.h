#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Widgets/XYPickerView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/TextViewDelegate.h"

namespace zarv {

// The last page of the tour sign-up: how many adults and children sign up, the departure place
// from the tour's list, a free message, and the sign-up itself; after it the user is back on the
// root page.
class LastMessageController : public QAVBaseViewController, public ui::TextViewDelegate {
public:
    void viewDidLoad() override;

    void setNameStr(std::string v) { nameStr_ = std::move(v); }
    void setIDNumStr(std::string v) { iDNumStr_ = std::move(v); }
    void setPhoneNumStr(std::string v) { phoneNumStr_ = std::move(v); }
    void setMailBoxStr(std::string v) { mailBoxStr_ = std::move(v); }
    void setCardType(int64_t v) { cardType_ = v; }
    void setAdressArray(std::vector<std::string> v) { adressArray_ = std::move(v); }
    void setProductId(int64_t v) { productId_ = v; }
    void setTopicId(int64_t v) { topicId_ = v; }
    void setAllPeoStr(std::string v) { allPeoStr_ = std::move(v); }
    void setPeerFriendStr(std::string v) { peerFriendStr_ = std::move(v); }
    // The message as it stood when the box last ended editing.
    const std::optional<std::string>& reasonStr() const { return reasonStr_; }

    void backBtn();
    void signUpClick();

    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    void textViewClick(const fnd::Notification& notification);
    void textViewDidClick(const fnd::Notification& notification);

private:
    void pickerViewShow();

    void setPickerView();
    void setPlaceHolder();
    void endEditing();

    std::string nameStr_, iDNumStr_, phoneNumStr_, mailBoxStr_;
    int64_t cardType_ = 0;
    std::vector<std::string> adressArray_;
    int64_t productId_ = 0, topicId_ = 0;
    std::string allPeoStr_, peerFriendStr_;
    std::optional<std::string> reasonStr_;
    double textViewY_ = 0;
    std::shared_ptr<ui::View> bjView_;
    std::shared_ptr<ui::Label> allPeopleLabel_;
    std::shared_ptr<ui::TextField> readlyAdress_;
    std::shared_ptr<ui::Button> readlyAdressBtn_, backBtn_, signUpBtn_;
    std::shared_ptr<ui::TextView> lMessageText_;
    std::shared_ptr<ui::Label> placeHolder_;
    std::shared_ptr<XYPickerView> xyPickerView_;
};

}  // namespace zarv
