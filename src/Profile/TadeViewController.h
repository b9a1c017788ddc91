#pragma once

#include <cstdint>
#include <memory>

#include "App/QAVBaseViewController.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace zarv {

// Another user's page, least form: made plainly, given the user id with setUidNum(), pushed; when
// shown it asks for the user's page ("user/hisPage.json?") and shows the avatar, nickname and
// city under a bar with back, titled with the nickname.
class TadeViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void btnLeft() override;
    // The head's buttons; "私聊" (behind the login gate) opens the conversation with this user,
    // or says "自己？" on one's own page.
    void tadeHeadCell(ui::Button& button);
    const std::shared_ptr<ui::Button>& privateChatButton() const { return privateChatBtn_; }

    int64_t uidNum() const { return uidNum_; }
    void setUidNum(int64_t uid) { uidNum_ = uid; }
    // The user record of the last answer.
    const fnd::Value& userInfo() const { return userInfo_; }
    const std::shared_ptr<ui::Label>& nickLabel() const { return nickLab_; }

private:
    void loadUser();
    void showUser(const fnd::Value& data);

    int64_t uidNum_ = 0;
    fnd::Value userInfo_;
    std::shared_ptr<ui::ImageView> headView_;
    std::shared_ptr<ui::Label> nickLab_, cityLab_;
    std::shared_ptr<ui::Button> privateChatBtn_;
};

}  // namespace zarv
