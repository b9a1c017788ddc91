#pragma once

#include <cstdint>
#include <memory>

#include "App/QAVBaseViewController.h"
#include "Message/PrivateUserMessageModel.h"

namespace zarv {

// The private conversation with one user, least form: its bar titled with the peer's nick; the
// opener sets the peer's id and record.
class PrivateSixinDetailViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    int64_t touid() const { return touid_; }
    void setTouid(int64_t uid) { touid_ = uid; }
    const std::shared_ptr<PrivateUserMessageModel>& pUser() const { return pUser_; }
    void setPUser(std::shared_ptr<PrivateUserMessageModel> user) { pUser_ = std::move(user); }

private:
    int64_t touid_ = 0;
    std::shared_ptr<PrivateUserMessageModel> pUser_;
};

}  // namespace zarv
