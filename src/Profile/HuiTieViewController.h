#pragma once

#include <cstdint>
#include <string>

#include "App/QAVBaseViewController.h"

namespace zarv {

// The comment list, least form: mode 0 "回复我的" (plain init), mode 1 "我的评论" for a user.
class HuiTieViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    // Mode 1 lists the comments of someUID, mode 0 the replies to the signed-in user.
    void setHuiTieEnum(uint32_t mode, int64_t someUID) {
        myEnum_ = mode;
        someUID_ = someUID;
    }
    uint32_t myEnum() const { return myEnum_; }
    int64_t someUID() const { return someUID_; }

private:
    uint32_t myEnum_ = 0;
    int64_t someUID_ = 0;
};

}  // namespace zarv
